#pragma once
// ButtonEffectLogic: the game's button. Pressing it fires onDown and plays the click sound
// (interactable or not); releasing it and the pointer leaving it fire onUp / onExit and
// bounce it back from 0.9 of its size. It does not shrink while held.
#include "engine/core/math.h"
#include "engine/reflect/described.h"
#include "engine/ui/button.h"
#include "game/foundation/game_event.h"

class ButtonEffectLogic : public engine::Button {
  public:
    bool hasEffect = true;
    GameEvent onEnter;
    GameEvent onDown;
    GameEvent onExit;
    GameEvent onUp;

    void on_create() override;
    void on_destroy() override;
    void on_pointer_enter(const engine::PointerEvent& e) override;
    void on_pointer_down(const engine::PointerEvent& e) override;
    void on_pointer_up(const engine::PointerEvent& e) override;
    void on_pointer_leave(const engine::PointerEvent& e) override;

    ENGINE_DESCRIBED(ButtonEffectLogic)

  private:
    // From 0.9 of the created scale back to it, elastic; each call starts a new tween.
    void Bounce();

    engine::Vec3 initScale{1.0f};
};
