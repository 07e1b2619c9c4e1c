/*
 * Builds the scenes the UI tests run on: make_canvas sets the world's screen size and adds a
 * scaled canvas, and make_element hangs an element with an image below it or below another
 * element, laid out by place. The world owns the objects, so the returned references last no
 * longer than it does.
 */
#pragma once
// Builds small canvases for the UI tests.
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ui_test {

using engine::Vec2;

// Brace lists in the tests follow this field order. An empty one gives a 100 x 100 element centred
// in its parent.
struct Layout {
    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f};
};

// The screen size belongs to the world, so a second canvas has to be given the same size or it
// changes the first one's layout.
inline engine::SceneObject& make_canvas(engine::World& world, int width, int height, float match,
                                        const std::string& name = "Canvas") {
    world.set_screen_size(width, height);
    engine::SceneObject& canvas = world.create_object(name);
    canvas.add_component<engine::CanvasScaler>().match_width_or_height = match;
    canvas.add_component<engine::Canvas>();
    return canvas;
}

inline engine::RectTransform& place(engine::SceneObject& object, const Layout& l) {
    auto* rt = object.get_component<engine::RectTransform>();
    // Reuses a RectTransform already on the object, so calling place again just moves it.
    if (!rt) rt = &object.add_component<engine::RectTransform>();
    rt->anchor_min = l.anchor_min;
    rt->anchor_max = l.anchor_max;
    rt->pivot = l.pivot;
    rt->anchored_position = l.position;
    rt->size_delta = l.size;
    return *rt;
}

// An element with an image that catches pointers.
inline engine::SceneObject& make_element(engine::SceneObject& parent, const std::string& name,
                                         const Layout& l) {
    engine::SceneObject& o = parent.world().create_object(name, &parent.transform());
    place(o, l);
    o.add_component<engine::Image>();
    return o;
}

}  // namespace ui_test
