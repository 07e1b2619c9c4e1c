// Frame time of the desktop build: one world step, drawing the frame and presenting it, in a
// 540 x 960 window, on the renderer's demo (tests/render/demo_scene.h) and in the train battle
// with the fire button held. Needs a display; run under xvfb-run for the software renderer:
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_render_frame --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include "demo_scene.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/scene_manager.h"
#include "game/train/gun_control.h"
#include "game/train/train_battle.h"
#include "game/train/train_gun_shoot.h"
#include "game/train/turn_on_train.h"

namespace {

// Opens the window and renderer, sets the scene up with `load`, then times frames.
template <class Load>
void run_frames(benchmark::State& state, Load load) {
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
    load(world);
    for (auto _ : state) {
        world.step();
        renderer->draw(world, window->drawable_width(), window->drawable_height());
        window->swap();
        glFinish();  // count the drawing itself, which a driver may leave queued
    }
    state.counters["draw_calls"] = renderer->draw_calls();
}

void BM_DesktopFrame(benchmark::State& state) { run_frames(state, demo::load_demo); }
BENCHMARK(BM_DesktopFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

// The battle test scene, the battle started and the fire button held: bullets in flight and
// the boss chasing (300 frames stay well inside the train's fuel and the boss's hit points).
void BM_BattleFrame(benchmark::State& state) {
    run_frames(state, [](engine::World& world) {
        engine::SceneManager::of(world).load_now("battle_test");
        world.step();
        TurnOnTrain::instance->TurnOn();
        world.step_seconds(1.0);
        TrainBattle::instance->StartBattle();
        world.step_seconds(1.0);
        GunControl::instance->cur_gun->StartShoot();
    });
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
