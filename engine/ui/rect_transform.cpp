/*
 * Works out where elements lie on the screen. A frame holds the pivot's screen position, the
 * pixels per unit and the element's rectangle measured from its pivot; child_frame() derives one
 * from the parent's. For a single object, frame_of() finds the outermost canvas and builds the
 * frames from there down. They are computed anew on each call, so there is no stored layout to
 * refresh, but each query walks the hierarchy.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas.h"

namespace engine {

Rect Rect::intersect(const Rect& other) const {
    Rect out{glm::max(min, other.min), glm::min(max, other.max)};
    // For 0..10 and 20..30 the line above gives min 20 and max 10; raising max to 20 leaves a size
    // of zero, not a negative one.
    out.max = glm::max(out.min, out.max);  // no overlap: an empty rectangle
    return out;
}

Rect UiFrame::screen_rect() const {
    const Vec2 a = to_screen(local.min);
    const Vec2 b = to_screen(local.max);
    return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors
}

void RectTransform::set_offset_min(Vec2 offset) {
    // Read before the fields change, so that the opposite edge stays put. With offsets 0..100 and
    // pivot 0.5, a new minimum of 20 gives size 80 and position 60, and the maximum is still 100.
    const Vec2 max = offset_max();
    size_delta = max - offset;
    anchored_position = offset + size_delta * pivot;
}

void RectTransform::set_offset_max(Vec2 offset) {
    // The mirror case: the minimum edge is read first and held.
    const Vec2 min = offset_min();
    size_delta = offset - min;
    anchored_position = min + size_delta * pivot;
}

std::optional<UiFrame> RectTransform::frame() const { return frame_of(object()); }

Rect RectTransform::screen_rect() const {
    const std::optional<UiFrame> f = frame();
    // An element under no canvas has no frame and gets a default rectangle.
    return f ? f->screen_rect() : Rect{};
}

UiFrame child_frame(const UiFrame& parent, const SceneObject& child) {
    return child_frame(parent, child, child.get_component_of_kind<RectTransform>());
}

UiFrame child_frame(const UiFrame& parent, const SceneObject& child, const RectTransform* rt) {
    const Rect& area = parent.local;
    // Without a RectTransform the child keeps the parent's whole area, with its pivot at the
    // parent's origin.
    Rect rect = area;
    Vec2 pivot_point{0.0f};
    if (rt) {
        // Anchors are fractions of the parent's area and offsets are added in its units. In an
        // area 0..200 wide, anchors 0.25 and 0.75 with offsets 10 and -10 give 60..140; pivot 0.5
        // then lies at 100.
        rect.min = area.min + rt->anchor_min * area.size() + rt->offset_min();
        rect.max = area.min + rt->anchor_max * area.size() + rt->offset_max();
        pivot_point = rect.min + rt->pivot * rect.size();
    }
    const Transform& t = child.transform();
    const Vec2 scale(t.local_scale().x, t.local_scale().y);
    // The local position shifts the pivot in the parent's units, so the child's own scale does not
    // affect it. The rectangle is returned relative to the pivot, which makes that scale act
    // around it.
    const Vec2 moved_pivot = pivot_point + Vec2(t.local_position().x, t.local_position().y);
    return {parent.to_screen(moved_pivot),
            parent.scale * scale,
            {rect.min - pivot_point, rect.max - pivot_point}};
}

namespace {
// The frame of `object`, at or under the object of `canvas`.
UiFrame frame_under(const Canvas& canvas, const SceneObject& object) {
    if (&object == &canvas.object()) return canvas.root_frame();
    // Climbs to the canvas first, then applies child_frame() on the way back down. The object must
    // be at or under the canvas, or the climb would run past the root to a null parent.
    return child_frame(frame_under(canvas, object.transform().parent()->object()), object);
}
}  // namespace

std::optional<UiFrame> frame_of(const SceneObject& object) {
    // The outermost canvas above (or on) the object lays out everything under it.
    const Canvas* canvas = nullptr;
    // Goes on to the root instead of stopping at the first canvas, so the last one found wins and
    // a nested canvas's own scaler plays no part.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (const Canvas* c = t->object().get_component_of_kind<Canvas>()) canvas = c;
    if (!canvas) return std::nullopt;
    return frame_under(*canvas, object);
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
