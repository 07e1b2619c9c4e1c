#pragma once
// The frame's picture: the 3D scene from the current camera, then the interface on top.
// Needs a current OpenGL context (a Window) for its whole life.
#include <memory>
#include <optional>
#include <string>

#include "engine/render/bitmap.h"
#include "engine/render/canvas_renderer.h"
#include "engine/render/scene_renderer.h"

namespace engine {

class World;

class Renderer {
  public:
    // nullptr, with the reason in `error`, when a shader does not build or the interface
    // font cannot be loaded.
    static std::unique_ptr<Renderer> create(std::string& error,
                                            GlslDialect dialect = GlslDialect::Desktop330,
                                            const std::string& font = CanvasRenderer::kDefaultFont);

    // Draws into the window's framebuffer of `width` x `height` pixels.
    void draw(World& world, int width, int height);
    // Draws into a picture of the world's screen size; nothing when the driver cannot make
    // an offscreen framebuffer of that size.
    std::optional<Bitmap> capture(World& world);
    // OpenGL draw calls of the last frame drawn.
    int draw_calls() const { return draw_calls_; }

  private:
    Renderer(std::unique_ptr<SceneRenderer> scene, std::unique_ptr<CanvasRenderer> canvas);

    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<CanvasRenderer> canvas_;
    int draw_calls_ = 0;
};

}  // namespace engine
