#pragma once
// CameraTrain: the battle camera, shaken by the train's step-overs and the boss's attacks.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"

class CameraTrain : public engine::Component {
  public:
    static inline engine::Ref<CameraTrain> instance;

    // Shakes the local position for `duration` s of game time; a new shake replaces a running
    // one, and the last one to complete puts the camera back where it was created.
    void Shake(float duration);

    void on_create() override;

    ENGINE_DESCRIBED(CameraTrain)

  private:
    engine::Vec3 init_pos{0.0f};
};
