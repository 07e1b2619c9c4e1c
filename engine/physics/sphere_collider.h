#pragma once
// SphereCollider: a sphere of `radius` around `center`. Under a non-uniform scale it stays a
// sphere, sized by the largest axis.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
  public:
    float radius = 0.5f;

    ColliderShape shape() const override { return SphereShape{radius}; }

    ENGINE_DESCRIBED(SphereCollider)
};

}  // namespace engine
