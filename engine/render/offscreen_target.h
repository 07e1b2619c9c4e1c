#pragma once
// A framebuffer of its own (colour and depth), drawn into instead of the window and read
// back into an Bitmap: screenshots at any size, whether or not the window is shown.
#include "engine/render/bitmap.h"
#include "engine/render/gl.h"

namespace engine {

class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool complete() const { return complete_; }
    // Makes it the target of drawing; unbind() goes back to the window.
    void bind() const;
    static void unbind();
    Bitmap read() const;

  private:
    int width_, height_;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    bool complete_ = false;
};

}  // namespace engine
