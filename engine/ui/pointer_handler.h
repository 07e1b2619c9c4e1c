#pragma once
// PointerHandler: a component that receives the pointer notifications of the UI. The router
// sends them to the nearest active, enabled handler up the hierarchy from the graphic under
// the pointer (the graphic's own object first).
//
// For one pointer, in order: enter when it comes over the handler, down when pressed on it,
// drag while it moves pressed, up when released (to the handler it was pressed on, wherever
// it is now), click right after up when released over that same handler, leave when it moves
// off or a touch is lifted.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

struct PointerEvent {
    int pointer_id = 0;  // a touch id, or UiSystem::kMousePointer
    Vec2 position{0.0f};
    Vec2 press_position{0.0f};  // where it was pressed, while pressed
};

class PointerHandler : public Component {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }

    virtual void on_pointer_enter(const PointerEvent&) {}
    virtual void on_pointer_leave(const PointerEvent&) {}
    virtual void on_pointer_down(const PointerEvent&) {}
    virtual void on_pointer_up(const PointerEvent&) {}
    virtual void on_pointer_click(const PointerEvent&) {}
    virtual void on_pointer_drag(const PointerEvent&) {}

    ENGINE_DESCRIBED(PointerHandler)

  protected:
    PointerHandler() { mark_kind_bit(kind_bit()); }
};

}  // namespace engine
