// UI: routing touches through a canvas, and a layout pass of it.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// 200 elements: 20 panels across the screen, each with a button and 8 more children (an
// icon, a label and six decorations), like a menu of entries.
SceneObject& build_canvas(World& world) {
    world.set_screen_size(1080, 2340);
    SceneObject& canvas = world.create_object("Canvas");
    canvas.add_component<CanvasScaler>();
    canvas.add_component<Canvas>();
    for (int p = 0; p < 20; ++p) {
        SceneObject& panel = world.create_object("panel" + std::to_string(p), &canvas.transform());
        auto& rt = panel.add_component<RectTransform>();
        rt.anchor_min = {0, 0};
        rt.anchor_max = {1, 0};
        rt.pivot = {0.5f, 0};
        rt.anchored_position = {0, 100.0f * p};
        rt.size_delta = {-40, 90};
        panel.add_component<Image>();
        for (int c = 0; c < 9; ++c) {
            SceneObject& child = world.create_object("c" + std::to_string(c), &panel.transform());
            auto& crt = child.add_component<RectTransform>();
            crt.anchor_min = crt.anchor_max = {c / 9.0f + 0.05f, 0.5f};
            crt.size_delta = {100, 80};
            if (c == 0) {
                child.add_component<Image>();
                child.add_component<Button>();
            } else if (c == 1) {
                child.add_component<Text>().text = "Level";
            } else {
                child.add_component<Image>().raycast_target = c % 2 == 0;
            }
        }
    }
    return canvas;
}

void BM_RouteTenTouches(benchmark::State& state) {
    World world;
    build_canvas(world);
    Input& input = Input::of(world);
    for (int t = 0; t < 10; ++t)
        input.queue_touch_begin(t, {60.0f + 100.0f * t, 45.0f + 200.0f * t});
    world.step();
    float wobble = 1.0f;
    for (auto _ : state) {
        // Every touch moves each frame, so every one is hit-tested and routed.
        wobble = -wobble;
        for (int t = 0; t < 10; ++t)
            input.queue_touch_move(t, {60.0f + 100.0f * t + wobble, 45.0f + 200.0f * t});
        world.step();
    }
}
BENCHMARK(BM_RouteTenTouches);

void BM_LayoutPass(benchmark::State& state) {
    World world;
    build_canvas(world);
    UiSystem& ui = UiSystem::of(world);
    std::vector<UiDrawItem> items;
    for (auto _ : state) {
        ui.build_draw_list(items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["graphics"] = static_cast<double>(items.size());
}
BENCHMARK(BM_LayoutPass);

}  // namespace
