#pragma once
// ButtonCollider: makes a 3D object with a collider tappable. A press of the mouse or a touch
// (the primary pointer) whose ray from the current camera first hits this object's collider
// fires onClick; presses over the interface are left to it.
#include "engine/core/component.h"
#include "engine/reflect/described.h"
#include "game/foundation/game_event.h"

class ButtonCollider : public engine::Component {
  public:
    GameEvent onClick;

    void on_update() override;

    ENGINE_DESCRIBED(ButtonCollider)
};
