#pragma once
// CameraFollow: makes its object trail `target` from behind: `offset.z` behind it along its
// forward axis and `offset.y` above it, closing the gap at `speed` per second and turning to
// face it about the vertical axis.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/reflect/registry.h"

class CameraFollow : public engine::Component {
  public:
    float speed = 0.0f;
    engine::Ref<engine::Transform> target;
    engine::Vec3 offset{0.0f};

    void on_update() override;

    ENGINE_DESCRIBED(CameraFollow)
};
