#pragma once
// RectTransform: the 2D layout of a UI element, an object under a canvas.
//
// Within its parent's rectangle the element's rectangle is
//   anchor corners  = parent min + anchor_min / anchor_max x parent size
//   its corners     = anchor corners + offset_min / offset_max
// where the offsets follow from the anchored position (the pivot's place relative to the
// anchors' pivot-weighted reference point) and the size delta (own size minus the anchors'
// span), as offset_min = anchored_position - size_delta x pivot and
// offset_max = anchored_position + size_delta x (1 - pivot).
//
// The object's Transform adds to that: its local position (x, y) moves the pivot, in the
// parent's units, and its local scale (x, y) scales the element and everything under it
// about the pivot. Rotation is not applied to UI elements.
//
// Units are canvas units: screen pixels divided by the canvas's scale factor. Screen pixels
// have their origin at the bottom left, y up.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Half-open, so that a point on the edge between two neighbours belongs to one of them.
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
    Rect intersect(const Rect& other) const;
    bool operator==(const Rect&) const = default;
};

// Maps an element's local space (origin at its pivot, canvas units) to screen pixels.
struct UiFrame {
    Vec2 origin{0.0f};  // screen position of the pivot
    Vec2 scale{1.0f};   // screen pixels per local unit, per axis
    Rect local;         // the element's rectangle in its local space

    Vec2 to_screen(Vec2 local_point) const { return origin + scale * local_point; }
    Rect screen_rect() const;
};

class RectTransform : public Component {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }
    RectTransform() { mark_kind_bit(kind_bit()); }

    Vec2 anchor_min{0.5f};
    Vec2 anchor_max{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchored_position{0.0f};
    Vec2 size_delta{100.0f};

    Vec2 offset_min() const { return anchored_position - size_delta * pivot; }
    Vec2 offset_max() const { return anchored_position + size_delta * (Vec2(1.0f) - pivot); }
    // Set one corner's offset from its anchor; the other corner stays where it is.
    void set_offset_min(Vec2 offset);
    void set_offset_max(Vec2 offset);

    // Where the element is on the screen now, or nothing when it is under no canvas.
    std::optional<UiFrame> frame() const;
    Rect screen_rect() const;

    ENGINE_DESCRIBED(RectTransform)
};

// The frame of `child` inside its parent's frame: from its RectTransform, or, for an object
// without one, the parent's whole rectangle; then its Transform's offset and scale.
UiFrame child_frame(const UiFrame& parent, const SceneObject& child);
// The same with the child's RectTransform (or nullptr) already found.
UiFrame child_frame(const UiFrame& parent, const SceneObject& child, const RectTransform* rect);

// The frame of any object under a canvas, or nothing.
std::optional<UiFrame> frame_of(const SceneObject& object);

}  // namespace engine
