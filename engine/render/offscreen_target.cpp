/*
 * Gives drawing a target in renderbuffers and copies the result to memory with the top row first.
 * The constructor allocates the attachments and records whether the driver accepts the
 * combination, so complete() is to be checked before drawing between bind() and unbind() and then
 * calling read(). The OpenGL context must be current for all of it, the destructor included.
 * Earlier framebuffer bindings are not restored: the constructor, unbind() and read() go back to
 * framebuffer 0.
 */
#include "engine/render/offscreen_target.h"

#include <algorithm>

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &color_);
}

void OffscreenTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void OffscreenTarget::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

Bitmap OffscreenTarget::read() const {
    Bitmap image;
    image.width = width_;
    image.height = height_;
    // Widened before multiplying, so that a large picture does not overflow int.
    image.pixels.resize(static_cast<std::size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // A screen shows no transparency, whatever alpha blending left behind.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    // OpenGL reads from the bottom row up.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // Swaps each row with its mirror, so half the rows suffice: at height 5, rows 0 and 4 and rows
    // 1 and 3 trade places and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(
            image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
            image.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
            image.pixels.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
    return image;
}

}  // namespace engine
