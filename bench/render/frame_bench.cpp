// Frame time of the desktop build: one world step, drawing the frame and presenting it, on
// the renderer's demo (tests/render/demo_scene.h) in a 540 x 960 window. Needs a display; run
// under xvfb-run for the software renderer:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_render_frame --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include "demo_scene.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace {

void BM_DesktopFrame(benchmark::State& state) {
    std::string error;
    engine::WindowOptions options;
    options.vsync = false;  // the work of a frame, not the display's refresh
    auto window = engine::Window::open(options, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = engine::Renderer::create(error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    engine::World world;
    world.set_screen_size(window->drawable_width(), window->drawable_height());
    demo::load_demo(world);
    for (auto _ : state) {
        world.step();
        renderer->draw(world, window->drawable_width(), window->drawable_height());
        window->swap();
        glFinish();  // count the drawing itself, which a driver may leave queued
    }
}
BENCHMARK(BM_DesktopFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
