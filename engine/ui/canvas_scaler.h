#pragma once
// CanvasScaler: sizes its canvas's units from a reference resolution. The scale factor blends
// the width ratio and the height ratio of screen to reference on a logarithmic scale:
//   factor = 2 ^ lerp(log2(screen w / reference w), log2(screen h / reference h), match)
// so match 0 scales by width, 1 by height, and 0.5 by their geometric mean.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class CanvasScaler : public Component {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }
    CanvasScaler() { mark_kind_bit(kind_bit()); }

    Vec2 reference_resolution{1080.0f, 1920.0f};
    float match_width_or_height = 0.0f;

    // Screen pixels per canvas unit for a screen of `screen` pixels.
    float scale_factor(Vec2 screen) const;

    ENGINE_DESCRIBED(CanvasScaler)
};

}  // namespace engine
