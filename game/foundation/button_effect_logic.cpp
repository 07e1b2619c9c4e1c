/*
 * Adds events, a click sound and a bounce to the engine's button. Each pointer handler runs the
 * base step first, then fires its own event, then plays its effect. The bounce always returns to
 * the scale stored at creation, so repeated bounces do not make the button drift in size.
 */
#include "game/foundation/button_effect_logic.h"

#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "engine/tween/tweens.h"
#include "game/foundation/sound_control.h"

ENGINE_REGISTER_COMPONENT(ButtonEffectLogic, engine::Button) {
    type.field("hasEffect", &ButtonEffectLogic::hasEffect);
    type.field("onEnter", &ButtonEffectLogic::onEnter);
    type.field("onDown", &ButtonEffectLogic::onDown);
    type.field("onExit", &ButtonEffectLogic::onExit);
    type.field("onUp", &ButtonEffectLogic::onUp);
    type.read_only("initScale", &ButtonEffectLogic::initScale);
}

void ButtonEffectLogic::on_create() {
    Button::on_create();
    // Read once; a scale set later is replaced by this one at the next bounce.
    initScale = transform().local_scale();
}

void ButtonEffectLogic::on_destroy() {
    Button::on_destroy();
    // A bounce may still be running, and its tween writes to this transform.
    engine::kill_tweens(transform());
}

void ButtonEffectLogic::on_pointer_enter(const engine::PointerEvent& e) {
    Button::on_pointer_enter(e);
    onEnter.Invoke();
}

void ButtonEffectLogic::on_pointer_down(const engine::PointerEvent& e) {
    Button::on_pointer_down(e);
    onDown.Invoke();
    PlaySound(&SoundControl::click);
}

void ButtonEffectLogic::on_pointer_up(const engine::PointerEvent& e) {
    Button::on_pointer_up(e);
    onUp.Invoke();
    Bounce();
}

void ButtonEffectLogic::on_pointer_leave(const engine::PointerEvent& e) {
    Button::on_pointer_leave(e);
    onExit.Invoke();
    Bounce();
}

void ButtonEffectLogic::Bounce() {
    if (!hasEffect) return;
    // With a created scale of 2 the button jumps to 1.8 and springs back to 2 in 0.4 s.
    transform().set_local_scale(initScale * 0.9f);
    engine::tween_local_scale(transform(), initScale, 0.4f).set_ease(engine::Ease::OutElastic);
}
