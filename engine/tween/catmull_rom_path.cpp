/*
 * Turns a list of points into a smooth curve and finds the place a given distance along it. The
 * constructor walks the curve once and fills two parallel tables, curve parameter and distance so
 * far. A lookup searches the distances, interpolates the parameter between two samples and
 * evaluates the curve there.
 */
#include "engine/tween/catmull_rom_path.h"

#include <algorithm>
#include <cmath>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points, int resolution)
    : points_(std::move(points)) {
    // Both tables stay empty, which gives the path a length of 0.
    if (points_.size() < 2) return;
    const int per_segment = std::max(resolution, 1);
    const std::size_t segments = points_.size() - 1;
    parameters_.reserve(segments * per_segment + 1);
    distances_.reserve(segments * per_segment + 1);
    parameters_.push_back(0.0f);
    distances_.push_back(0.0f);
    Vec3 previous = points_.front();
    for (std::size_t s = 0; s < segments; ++s) {
        for (int k = 1; k <= per_segment; ++k) {
            // With 4 samples per segment, s = 1 and k = 2 give 1.5.
            const float at = static_cast<float>(s) + static_cast<float>(k) / per_segment;
            const Vec3 point = evaluate(at);
            parameters_.push_back(at);
            distances_.push_back(distances_.back() + glm::length(point - previous));
            previous = point;
        }
    }
}

Vec3 CatmullRomPath::point_at_distance(float distance) const {
    if (points_.empty()) return Vec3(0.0f);
    if (distances_.empty() || distance <= 0.0f) return points_.front();
    if (distance >= length()) return points_.back();
    // The first sample beyond the distance, and the one before it.
    const auto after = std::upper_bound(distances_.begin(), distances_.end(), distance);
    // A distance strictly between 0 and the length has a sample on either side, so i - 1 is valid
    // too.
    const std::size_t i = static_cast<std::size_t>(after - distances_.begin());
    const float span = distances_[i] - distances_[i - 1];
    const float f = span > 0.0f ? (distance - distances_[i - 1]) / span : 0.0f;
    return evaluate(parameters_[i - 1] + (parameters_[i] - parameters_[i - 1]) * f);
}

Vec3 CatmullRomPath::evaluate(float at) const {
    const std::size_t last = points_.size() - 1;
    // At the very end of 4 points, at = 3 has no segment of its own; the cap picks segment 2 with
    // u = 1.
    const std::size_t s = std::min(static_cast<std::size_t>(at), last - 1);
    const float u = at - static_cast<float>(s);
    // Beyond the ends, the neighbour is mirrored: the curve leaves and reaches them straight.
    const Vec3& p1 = points_[s];
    const Vec3& p2 = points_[s + 1];
    const Vec3 p0 = s > 0 ? points_[s - 1] : 2.0f * p1 - p2;
    const Vec3 p3 = s + 2 <= last ? points_[s + 2] : 2.0f * p2 - p1;
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

}  // namespace engine
