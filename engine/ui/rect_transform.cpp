#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas.h"

namespace engine {

Rect Rect::intersect(const Rect& other) const {
    Rect out{glm::max(min, other.min), glm::min(max, other.max)};
    out.max = glm::max(out.min, out.max);  // no overlap: an empty rectangle
    return out;
}

Rect UiFrame::screen_rect() const {
    const Vec2 a = to_screen(local.min);
    const Vec2 b = to_screen(local.max);
    return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors
}

void RectTransform::set_offset_min(Vec2 offset) {
    const Vec2 max = offset_max();
    size_delta = max - offset;
    anchored_position = offset + size_delta * pivot;
}

void RectTransform::set_offset_max(Vec2 offset) {
    const Vec2 min = offset_min();
    size_delta = offset - min;
    anchored_position = min + size_delta * pivot;
}

std::optional<UiFrame> RectTransform::frame() const { return frame_of(object()); }

Rect RectTransform::screen_rect() const {
    const std::optional<UiFrame> f = frame();
    return f ? f->screen_rect() : Rect{};
}

UiFrame child_frame(const UiFrame& parent, const SceneObject& child) {
    const Rect& area = parent.local;
    Rect rect = area;
    Vec2 pivot_point{0.0f};
    if (const RectTransform* rt = child.get_component<RectTransform>()) {
        rect.min = area.min + rt->anchor_min * area.size() + rt->offset_min();
        rect.max = area.min + rt->anchor_max * area.size() + rt->offset_max();
        pivot_point = rect.min + rt->pivot * rect.size();
    }
    const Transform& t = child.transform();
    const Vec2 scale(t.local_scale().x, t.local_scale().y);
    const Vec2 moved_pivot = pivot_point + Vec2(t.local_position().x, t.local_position().y);
    return {parent.to_screen(moved_pivot),
            parent.scale * scale,
            {rect.min - pivot_point, rect.max - pivot_point}};
}

std::optional<UiFrame> frame_of(const SceneObject& object) {
    // The outermost canvas above (or on) the object lays out everything under it.
    std::vector<const SceneObject*> chain;
    const Canvas* canvas = nullptr;
    std::size_t canvas_index = 0;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        chain.push_back(&t->object());
        if (const Canvas* c = t->object().get_component<Canvas>()) {
            canvas = c;
            canvas_index = chain.size() - 1;
        }
    }
    if (!canvas) return std::nullopt;
    UiFrame frame = canvas->root_frame();
    for (std::size_t i = canvas_index; i-- > 0;) frame = child_frame(frame, *chain[i]);
    return frame;
}

ENGINE_REGISTER_COMPONENT(RectTransform, Component) {
    type.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("size_delta", &RectTransform::size_delta);
    type.property<Vec2>("offset_min", [](const RectTransform& r) { return r.offset_min(); });
    type.property<Vec2>("offset_max", [](const RectTransform& r) { return r.offset_max(); });
    type.property<Vec2>("screen_min", [](const RectTransform& r) { return r.screen_rect().min; });
    type.property<Vec2>("screen_max", [](const RectTransform& r) { return r.screen_rect().max; });
}

}  // namespace engine
