#pragma once
// RectExtension: shortcuts for UI rectangles.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

struct RectExtension {
    // The UI rectangle of the component's object, or nullptr when it has none.
    static engine::RectTransform* rect(const engine::Component& component);
};
