#pragma once
// SplineCurve: a Catmull-Rom curve through points, open or closed, measured by its length.
// It is the centripetal kind, whose knots follow the square root of the distances between
// points: unevenly spaced points then give neither loops nor cusps, which on a track would
// throw a rider backwards. Distances along it map to curve parameters through a table of
// arc lengths, so that equal distances are equal lengths of curve.
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SplineCurve {
  public:
    // The arc-length table samples each segment every kSampleSpacing (in the points' units),
    // at least kMinSamples and at most kMaxSamples times.
    static constexpr float kSampleSpacing = 0.05f;
    static constexpr int kMinSamples = 8;
    static constexpr int kMaxSamples = 2048;

    SplineCurve() = default;
    SplineCurve(std::vector<Vec3> points, bool closed);

    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    // 0 with fewer than two points.
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

    // A distance brought onto the curve: wrapped around a closed one, clamped to an open one.
    float wrap(float distance) const;
    // The point at `distance` along the curve (wrapped); the only point of a one-point curve,
    // the origin of an empty one.
    Vec3 point_at(float distance) const;
    // The unit tangent at `distance` (wrapped); +z where the curve has no direction.
    Vec3 direction_at(float distance) const;
    // Both at once, finding the distance in the arc-length table once.
    struct Pose {
        Vec3 point;
        Vec3 direction;
    };
    Pose pose_at(float distance) const;

  private:
    // From one point to the next, as a cubic Hermite piece with the curve's tangents.
    struct Segment {
        Vec3 start, end, start_tangent, end_tangent;
    };
    // The curve parameter at a distance: segment index plus the fraction within it.
    float parameter_at(float distance) const;
    Vec3 evaluate(float parameter) const;
    Vec3 derivative(float parameter) const;
    Vec3 tangent(float parameter) const;
    const Segment& segment_of(float parameter, float& t) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    std::vector<Segment> segments_;
    // The arc-length table: curve parameter and distance from the start of each sample.
    std::vector<float> parameters_;
    std::vector<float> lengths_;
};

}  // namespace engine
