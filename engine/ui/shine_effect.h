#pragma once
// ShineEffect: a band of light that sweeps across the graphic on its object, left to right,
// while the component is enabled. It runs on real time, so it shines in a paused game too.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class ShineEffect : public Component {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }
    ShineEffect() { mark_kind_bit(kind_bit()); }

    Color color{1.0f, 1.0f, 1.0f, 0.6f};
    float width = 0.25f;    // of the graphic's width
    float duration = 1.0f;  // seconds per sweep

    // Where the band's centre is, 0 (left edge) to 1 (right edge).
    float progress() const { return progress_; }

    void on_enable() override { progress_ = 0.0f; }
    void on_update() override;

    ENGINE_DESCRIBED(ShineEffect)

  private:
    float progress_ = 0.0f;
};

}  // namespace engine
