#pragma once
// SplineTrailer: a car that follows a leading SplineFollower on the leader's track, `offset`
// track units behind it (in front of it when negative), facing along the track. Tweens may
// animate the offset.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/motion/spline_follower.h"
#include "engine/reflect/described.h"

namespace engine {

class SplineTrailer final : public Component {
  public:
    Ref<SplineFollower> leader;
    float offset = 0.0f;

    void on_update() override;

    ENGINE_DESCRIBED(SplineTrailer)
};

}  // namespace engine
