#pragma once
// Chest: a quest item that is opened where it stands instead of being taken away.
#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class Chest : public engine::Component {
  public:
    engine::Ref<engine::AnimationController> anim;

    // Plays "Open".
    void OpenChest();

    void on_start() override;

    ENGINE_DESCRIBED(Chest)
};
