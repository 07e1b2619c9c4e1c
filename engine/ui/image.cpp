/*
 * Sizes an image to its sprite and works out which part of its rectangle a fill leaves visible.
 * SetFillAmount() clamps what it stores, but fill_amount can also be written directly, so
 * filled_rect() clamps again when it is used.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"

namespace engine {

void Image::SetFillAmount(float amount) { fill_amount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    RectTransform* rt = rect_transform();
    // Without a sprite or a RectTransform the size stays as it was.
    if (!sprite || !rt) return;
    rt->size_delta = Vec2(static_cast<float>(sprite->width), static_cast<float>(sprite->height));
}

Rect Image::filled_rect(const Rect& rect) const {
    if (fill_method == FillMethod::None) return rect;
    // A bar fed cur / max with max 0 must not draw garbage.
    const float amount = std::isnan(fill_amount) ? 0.0f : std::clamp(fill_amount, 0.0f, 1.0f);
    const int axis = fill_method == FillMethod::Horizontal ? 0 : 1;
    Rect out = rect;
    // Only the fill axis is cut. For x from 100 to 300 and an amount of 0.25 the length is 50:
    // Start keeps 100..150, End keeps 250..300.
    const float length = rect.size()[axis] * amount;
    if (fill_origin == FillOrigin::Start)
        out.max[axis] = rect.min[axis] + length;
    else
        out.min[axis] = rect.max[axis] - length;
    return out;
}

ENGINE_REGISTER_COMPONENT(Image, Graphic) {
    type.field("sprite", &Image::sprite)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_amount", &Image::fill_amount);
    type.operation("SetFillAmount", &Image::SetFillAmount)
        .operation("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine
