#pragma once
// CapsuleCollider: a cylinder with half-sphere caps along `direction`, `height` long from end
// to end (never shorter than its diameter), around `center`.
#include <algorithm>

#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleAxis direction = CapsuleAxis::Y;

    ColliderShape shape() const override {
        // Content may give the direction as any number.
        return CapsuleShape{radius, height, std::clamp(static_cast<int>(direction), 0, 2)};
    }

    ENGINE_DESCRIBED(CapsuleCollider)
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CapsuleAxis, {engine::CapsuleAxis::X, "X"}, {engine::CapsuleAxis::Y, "Y"},
                  {engine::CapsuleAxis::Z, "Z"});
