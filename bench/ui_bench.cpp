// UI: routing touches through a canvas, a layout pass of it, and a frame of a battle HUD with
// the fire button held.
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

// A battle HUD: 40 elements (bars with fills and labels, counters, buttons), the fire button
// at the bottom right.
SceneObject& build_hud(World& world) {
    world.set_screen_size(1080, 2340);
    SceneObject& canvas = world.create_object("CanvasTrain");
    canvas.add_component<CanvasScaler>();
    canvas.add_component<Canvas>();
    for (int p = 0; p < 7; ++p) {
        SceneObject& panel = world.create_object("panel" + std::to_string(p), &canvas.transform());
        auto& rt = panel.add_component<RectTransform>();
        rt.anchor_min = rt.anchor_max = {0.0f, 1.0f};
        rt.pivot = {0.0f, 1.0f};
        rt.anchored_position = {40.0f, -40.0f - 110.0f * p};
        rt.size_delta = {420, 90};
        panel.add_component<Image>().raycast_target = false;
        for (int c = 0; c < 4; ++c) {
            SceneObject& child = world.create_object("c" + std::to_string(c), &panel.transform());
            auto& crt = child.add_component<RectTransform>();
            crt.anchor_min = {0.25f * c, 0.0f};
            crt.anchor_max = {0.25f * c + 0.2f, 1.0f};
            crt.size_delta = {0, 0};
            if (c == 1)
                child.add_component<Text>().text = "0";
            else
                child.add_component<Image>().fill_method = FillMethod::Horizontal;
        }
    }
    for (int b = 0; b < 4; ++b) {
        SceneObject& button =
            world.create_object("button" + std::to_string(b), &canvas.transform());
        auto& rt = button.add_component<RectTransform>();
        rt.anchor_min = rt.anchor_max = {1.0f, 0.0f};
        rt.pivot = {1.0f, 0.0f};
        rt.anchored_position = {-40.0f, 40.0f + 260.0f * b};
        rt.size_delta = {220, 220};
        button.add_component<Image>();
        button.add_component<Button>();
    }
    return canvas;
}

void BM_HudFrameFireHeld(benchmark::State& state) {
    World world;
    build_hud(world);
    Input& input = Input::of(world);
    const Vec2 fire = frame_of(*world.find_object("CanvasTrain/button0"))->screen_rect().center();
    input.queue_touch_begin(0, fire);
    world.step();
    Image& fill = *world.find_object("CanvasTrain/panel0/c0")->get_component<Image>();
    Text& score = *world.find_object("CanvasTrain/panel1/c1")->get_component<Text>();
    int frame = 0;
    for (auto _ : state) {
        // The finger stays on the fire button; the bars and counters change as in a battle;
        // the game asks, as the turret does, whether the touch is over the interface.
        fill.SetFillAmount(static_cast<float>(frame % 100) / 100.0f);
        score.SetText(frame % 2 == 0 ? "120" : "125");
        world.step();
        benchmark::DoNotOptimize(is_touch_over_interface(world, 0));
        ++frame;
    }
}
BENCHMARK(BM_HudFrameFireHeld);

}  // namespace
