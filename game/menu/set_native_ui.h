#pragma once
// SetNativeUI: fitting a picture into a box.
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

struct SetNativeUI {
    // Puts `s` on `avatar` and sizes the image to fit best_size, keeping the aspect of the
    // texture that holds the sprite (its size, not the sprite's rectangle).
    static void SetNative(engine::Image& avatar, const engine::Sprite* s, engine::Vec2 best_size);
};
