#pragma once
// A Catmull-Rom curve in 3D through a list of points, walked by distance along it.
//
// The curve passes through every point; each segment between two points is sampled at
// `resolution` points to measure its length, and a distance is turned back into a point on
// the curve itself (not on the chords), so that a walk at constant distance per second moves
// at a near-constant speed.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class CatmullRomPath {
  public:
    // A path of fewer than two points has no length and stays at its point (or the origin).
    CatmullRomPath(std::vector<Vec3> points, int resolution);

    float length() const { return distances_.empty() ? 0.0f : distances_.back(); }
    // The point at `distance` along the curve from the first point, clamped to its ends.
    Vec3 point_at_distance(float distance) const;
    // The point at a fraction of the length; 0 the first point, 1 the last.
    Vec3 point_at(float fraction) const { return point_at_distance(fraction * length()); }

    const std::vector<Vec3>& points() const { return points_; }

  private:
    // The curve at parameter `at`: segment floor(at), at its fraction.
    Vec3 evaluate(float at) const;

    std::vector<Vec3> points_;
    // Curve parameter and distance from the start of each sample, in order.
    std::vector<float> parameters_;
    std::vector<float> distances_;
};

}  // namespace engine
