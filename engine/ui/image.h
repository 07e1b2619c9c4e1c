#pragma once
// Image: a sprite (or a plain rectangle without one) tinted by its colour, optionally drawn
// only in part: a filled image shows `fill_amount` (0..1) of its rectangle from its origin.
#include "engine/reflect/described.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical };
// Where a fill starts: the left (horizontal) or bottom (vertical) edge, or the opposite one.
enum class FillOrigin { Start, End };

class Image : public Graphic {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }
    Image() { mark_kind_bit(kind_bit()); }

    const Sprite* sprite = nullptr;
    FillMethod fill_method = FillMethod::None;
    FillOrigin fill_origin = FillOrigin::Start;
    float fill_amount = 1.0f;

    void SetFillAmount(float amount);
    // Sizes the element to the sprite's own pixel size (for anchors that meet at a point).
    void SetNativeSize();

    // The part of `rect` (where the image is laid out) that is drawn.
    Rect filled_rect(const Rect& rect) const;

    ENGINE_DESCRIBED(Image)
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FillMethod, {engine::FillMethod::None, "None"},
                  {engine::FillMethod::Horizontal, "Horizontal"},
                  {engine::FillMethod::Vertical, "Vertical"});
ENGINE_ENUM_NAMES(engine::FillOrigin, {engine::FillOrigin::Start, "Start"},
                  {engine::FillOrigin::End, "End"});
