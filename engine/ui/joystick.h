#pragma once
// Joystick: an on-screen stick with two axes in -1..1. A pointer pressed on it drives it: the
// axes are the pointer's offset from the stick's centre over `radius` (in the stick's canvas
// units), kept within the unit circle, and the handle follows the same offset. Released, the
// axes return to 0. Input sources without a touch (keys, automation) set the axes directly.
//
// The handle is a RectTransform under the joystick anchored at its centre.
#include <optional>

#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Joystick : public PointerHandler {
  public:
    float radius = 100.0f;
    Ref<RectTransform> handle;

    float horizontal() const { return axes_.x; }
    float vertical() const { return axes_.y; }
    Vec2 axes() const { return axes_; }
    // Each axis is clamped to -1..1.
    void set_axes(Vec2 axes);
    // The pointer driving the stick, if any.
    std::optional<int> driving_pointer() const { return pointer_; }

    void on_pointer_down(const PointerEvent& e) override;
    void on_pointer_drag(const PointerEvent& e) override;
    void on_pointer_up(const PointerEvent& e) override;
    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(Joystick)

  private:
    void follow(Vec2 screen_point);
    void release();

    Vec2 axes_{0.0f};
    std::optional<int> pointer_;
    Vec2 centre_{0.0f};           // screen pixels, taken when pressed
    Vec2 pixels_per_unit_{1.0f};  // of the stick's own space
};

}  // namespace engine
