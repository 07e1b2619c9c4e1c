#pragma once
// An RGBA picture in memory, top row first, and writing it as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, rows from the top

    const std::uint8_t* pixel(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4];
    }
};

// False, with the reason in `error`, when the file cannot be written.
bool save_png(const Bitmap& image, const std::string& path, std::string& error);

}  // namespace engine
