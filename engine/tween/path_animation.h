#pragma once
// PathAnimation: walks its object along authored waypoints, as a tween of the object's
// transform (so kill_tweens(transform) ends the walk, and so does removing the component).
// The walk starts from where the object is, follows a Catmull-Rom curve in 3D through
// `waypoints` (world positions, or with `local_space` positions in the parent's space)
// sampled at `resolution` points per segment, at `speed` units
// per second, with `ease` (linear by default). With `play_on_start` it starts before its first
// frame; other code may read `waypoints` and move along them itself.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

class PathAnimation : public Component {
  public:
    std::vector<Vec3> waypoints;
    int resolution = 10;
    float speed = 1.0f;
    Ease ease = Ease::Linear;
    int loops = 1;  // -1: forever, each time from the first point again
    bool play_on_start = true;
    bool local_space = false;

    // Starts the walk afresh, ending one under way.
    void Play();
    // The running walk, if any.
    const Tween& tween() const { return tween_; }

    void on_start() override;
    void on_destroy() override;

    ENGINE_DESCRIBED(PathAnimation)

  private:
    Tween tween_;
};

}  // namespace engine
