/*
 * Checks a picture's dimensions against its byte count, then encodes it to a PNG file through stb.
 */
#include "engine/render/bitmap.h"

#include <stb/stb_image_write.h>  // from the packaged stb library, as the font code

#include <cerrno>
#include <cstring>

namespace engine {

bool save_png(const Bitmap& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "no picture to write";
        return false;
    }
    // Cleared first, so a value left by some earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(),
                        image.width * 4)) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

}  // namespace engine
