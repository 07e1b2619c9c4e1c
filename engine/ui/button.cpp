/*
 * Keeps the held and hovered flags up to date and passes a click on to its two sets of receivers.
 * The flags follow the pointer even while the button is not interactable, so making it
 * interactable under a resting pointer still finds hovered_ set.
 */
#include "engine/ui/button.h"

#include "engine/reflect/registry.h"

namespace engine {

void Button::on_pointer_enter(const PointerEvent&) { hovered_ = true; }
void Button::on_pointer_leave(const PointerEvent&) { hovered_ = false; }
void Button::on_pointer_down(const PointerEvent&) { pressed_ = true; }
void Button::on_pointer_up(const PointerEvent&) { pressed_ = false; }

void Button::on_pointer_click(const PointerEvent&) {
    if (!interactable) return;
    // The size is read again on each pass, so the loop's end follows changes a binding makes to
    // the list.
    for (std::size_t i = 0; i < on_click.size(); ++i) on_click[i].invoke();
    click.invoke();
}

void Button::on_disable() {
    // A hidden button is neither held nor under the pointer; notifications resume when shown.
    pressed_ = false;
    hovered_ = false;
}

ENGINE_REGISTER_COMPONENT(Button, PointerHandler) {
    type.field("interactable", &Button::interactable).field("on_click", &Button::on_click);
    type.read_only("pressed", &Button::pressed_).read_only("hovered", &Button::hovered_);
    type.operation("SetInteractable", &Button::SetInteractable);
}

}  // namespace engine
