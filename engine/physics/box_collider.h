#pragma once
// BoxCollider: a box of `size` (full lengths in x, y and z), centred on `center`.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
  public:
    Vec3 size{1.0f};

    ColliderShape shape() const override { return BoxShape{size}; }

    ENGINE_DESCRIBED(BoxCollider)
};

}  // namespace engine
