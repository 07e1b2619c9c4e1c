#pragma once
// SplineFollower: carries its object along a track at `follow_speed` track units per second
// of game time, facing along the track. `distance` is how far it has travelled from the
// track's start: it grows without bound around a closed track and stops at the end of an
// open one (a negative speed runs it backwards, down to the start).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/motion/spline_track.h"
#include "engine/reflect/described.h"

namespace engine {

class SplineFollower final : public Component {
  public:
    Ref<SplineTrack> track;
    float follow_speed = 0.0f;
    float distance = 0.0f;

    // Moves on by this frame's game time, once per frame however often it is called, so that
    // a trailer can bring its leader up to date before following it.
    void advance();

    void on_update() override { advance(); }

    ENGINE_DESCRIBED(SplineFollower)

  private:
    std::int64_t advanced_frame_ = -1;
};

}  // namespace engine
