/*
 * Draws a frame as the scene followed by the canvas, into whichever framebuffer is bound. create()
 * builds both parts and stops at the first that fails; capture() runs the same draw() inside an
 * offscreen target.
 */
#include "engine/render/renderer.h"

#include "engine/core/world.h"
#include "engine/render/draw_stats.h"
#include "engine/render/offscreen_target.h"

namespace engine {

std::unique_ptr<Renderer> Renderer::create(std::string& error, GlslDialect dialect,
                                           const std::string& font) {
    auto scene = SceneRenderer::create(dialect, error);
    if (!scene) return nullptr;
    auto canvas = CanvasRenderer::create(dialect, font, error);
    if (!canvas) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(scene), std::move(canvas)));
}

Renderer::Renderer(std::unique_ptr<SceneRenderer> scene, std::unique_ptr<CanvasRenderer> canvas)
    : scene_(std::move(scene)), canvas_(std::move(canvas)) {}

void Renderer::draw(World& world, int width, int height) {
    // The result is dropped on purpose: this call starts the count afresh, so the one after
    // drawing covers this frame alone.
    DrawStats::take();
    scene_->draw(world, width, height);
    canvas_->draw(world, width, height);
    draw_calls_ = DrawStats::take();
}

std::optional<Bitmap> Renderer::capture(World& world) {
    OffscreenTarget target(world.screen_width(), world.screen_height());
    if (!target.complete()) return std::nullopt;
    target.bind();
    draw(world, world.screen_width(), world.screen_height());
    // read() binds the framebuffer itself, so the window can become the target again first.
    OffscreenTarget::unbind();
    return target.read();
}

}  // namespace engine
