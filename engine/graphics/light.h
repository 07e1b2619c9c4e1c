#pragma once
// Light: a directional light shining along its object's forward axis.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class Light : public Component {
  public:
    Color color;
    float intensity = 1.0f;

    // The direction the light travels (its object's forward axis).
    Vec3 direction() const;

    // While enabled and active it is in the world's EnabledList<Light>.
    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(Light)
};

}  // namespace engine
