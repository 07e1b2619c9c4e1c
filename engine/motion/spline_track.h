#pragma once
// SplineTrack: a track through authored points, local to its object, as a Catmull-Rom
// curve. Track units are lengths along the curve in the object's local space (metres when
// the object is not scaled). Distances wrap around a closed track and are clamped to an
// open one.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/motion/spline_curve.h"
#include "engine/reflect/described.h"

namespace engine {

class Transform;

class SplineTrack final : public Component {
  public:
    std::vector<Vec3> points;
    bool closed = false;

    float length() const { return curve().length(); }
    float wrap(float distance) const { return curve().wrap(distance); }
    // In world space.
    Vec3 position_at(float distance) const;
    Vec3 direction_at(float distance) const;
    // Puts `target` on the track at `distance`, facing along it.
    void place(Transform& target, float distance) const;

    ENGINE_DESCRIBED(SplineTrack)

  private:
    // Remade whenever the points or the closed flag have changed since.
    const SplineCurve& curve() const;
    Vec3 world_direction(const Vec3& local_direction) const;
    mutable SplineCurve curve_;
};

}  // namespace engine
