#include "game/menu/set_native_ui.h"

#include "game/foundation/rect_extension.h"

void SetNativeUI::SetNative(engine::Image& avatar, const engine::Sprite* s,
                            engine::Vec2 best_size) {
    avatar.sprite = s;
    engine::RectTransform* rect = RectExtension::rect(avatar);
    // A picture without a size has no aspect to keep; the image keeps its size.
    if (!s || !rect || s->texture_width <= 0 || s->texture_height <= 0) return;
    const float w = static_cast<float>(s->texture_width);
    const float h = static_cast<float>(s->texture_height);
    if (w / h > best_size.x / best_size.y)
        rect->size_delta = {best_size.x, best_size.x / w * h};
    else
        rect->size_delta = {best_size.y / h * w, best_size.y};
}
