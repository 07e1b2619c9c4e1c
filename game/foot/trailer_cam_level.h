#pragma once
// TrailerCamLevel: the camera intro of a level, on the intro camera (its parent is the intro
// rig). Until the intro's animation calls Complete, the player has no control; then the level
// is handed over: control on, the first quest text, the first guide line.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class TrailerCamLevel : public engine::Component {
  public:
    // Hidden during the intro.
    std::vector<engine::Ref<engine::SceneObject>> obj_deactive;

    // The end of the intro's animation.
    void Complete();

    void on_start() override;

    ENGINE_DESCRIBED(TrailerCamLevel)
};
