#pragma once
// Button: a pointer handler with an interactable flag and a click event. Down, up, enter and
// leave reach it whether or not it is interactable; click only when it is. A click calls the
// scene's bindings (`on_click`), then the listeners added in code. Derived buttons extend the
// notifications and call these first.
#include <vector>

#include "engine/reflect/described.h"
#include "engine/reflect/event_binding.h"
#include "engine/ui/event.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Button : public PointerHandler {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }
    Button() { mark_kind_bit(kind_bit()); }

    bool interactable = true;
    // Operations bound in the scene file.
    std::vector<EventBinding> on_click;
    // Listeners added in code.
    Event<> click;

    bool is_pressed() const { return pressed_; }
    bool is_hovered() const { return hovered_; }

    void SetInteractable(bool value) { interactable = value; }

    void on_pointer_enter(const PointerEvent& e) override;
    void on_pointer_leave(const PointerEvent& e) override;
    void on_pointer_down(const PointerEvent& e) override;
    void on_pointer_up(const PointerEvent& e) override;
    void on_pointer_click(const PointerEvent& e) override;
    void on_disable() override;

    ENGINE_DESCRIBED(Button)

  private:
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine
