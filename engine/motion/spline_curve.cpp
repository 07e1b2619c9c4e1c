/*
 * Builds a curve once, in the constructor, and then answers queries by distance. The points become
 * Hermite segments, which are sampled into two parallel tables, parameters_ and lengths_. A query
 * wraps its distance, looks up the curve parameter in the tables and evaluates the segment there.
 * With fewer than two points the segments and tables stay empty, so the public queries check for
 * that before calling parameter_at, which indexes the tables.
 */
#include "engine/motion/spline_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Knot interval of the centripetal kind; never 0, so repeated points divide safely.
float knot_interval(const Vec3& a, const Vec3& b) {
    // Points 4 apart give an interval of 2, points 0.25 apart one of 0.5.
    return std::max(std::sqrt(glm::distance(a, b)), 1e-4f);
}
}  // namespace

SplineCurve::SplineCurve(std::vector<Vec3> points, bool closed)
    : points_(std::move(points)), closed_(closed) {
    const std::size_t n = points_.size();
    if (n < 2) return;
    // A closed curve has one more segment, from the last point back to the first.
    const std::size_t count = closed_ ? n : n - 1;
    for (std::size_t s = 0; s < count; ++s) {
        const Vec3& p1 = points_[s];
        const Vec3& p2 = points_[(s + 1) % n];
        // An open curve leaves and reaches its ends straight: the missing neighbours are mirrored.
        const Vec3 p0 = closed_ || s > 0 ? points_[(s + n - 1) % n] : 2.0f * p1 - p2;
        const Vec3 p3 = closed_ || s + 2 < n ? points_[(s + 2) % n] : 2.0f * p2 - p1;
        const float d01 = knot_interval(p0, p1), d12 = knot_interval(p1, p2),
                    d23 = knot_interval(p2, p3);
        // The tangents are scaled by d12 because evaluate runs t from 0 to 1 across that interval.
        // With equal intervals m1 comes down to (p2 - p0) / 2, the uniform Catmull-Rom tangent.
        const Vec3 m1 = d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12) + (p2 - p1) / d12);
        const Vec3 m2 = d12 * ((p2 - p1) / d12 - (p3 - p1) / (d12 + d23) + (p3 - p2) / d23);
        segments_.push_back({p1, p2, m1, m2});
    }

    parameters_.push_back(0.0f);
    lengths_.push_back(0.0f);
    Vec3 previous = points_.front();
    for (std::size_t s = 0; s < count; ++s) {
        const float rough = glm::distance(segments_[s].start, segments_[s].end);
        // The count follows the straight distance between the ends: 1 unit gives 20 samples, 0.1
        // units would give 2 and is raised to 8, 200 units would give 4000 and is cut to 2048.
        const int samples = std::clamp(static_cast<int>(std::ceil(rough / kSampleSpacing)),
                                       kMinSamples, kMaxSamples);
        for (int i = 1; i <= samples; ++i) {
            const float parameter = static_cast<float>(s) + static_cast<float>(i) / samples;
            const Vec3 next = evaluate(parameter);
            parameters_.push_back(parameter);
            lengths_.push_back(lengths_.back() + glm::distance(previous, next));
            previous = next;
        }
    }
}

float SplineCurve::wrap(float distance) const {
    const float total = length();
    // A NaN or infinite distance becomes 0 here, before it can reach the table search.
    if (total <= 0.0f || !std::isfinite(distance)) return 0.0f;
    if (!closed_) return std::clamp(distance, 0.0f, total);
    const float wrapped = std::fmod(distance, total);
    // fmod keeps the sign of the distance: on a closed curve of length 10, -3 stays -3 and becomes
    // 7.
    return wrapped < 0.0f ? wrapped + total : wrapped;
}

float SplineCurve::parameter_at(float distance) const {
    const float d = wrap(distance);
    // The last sample not beyond d (the last interval for the very end), and how far d lies
    // towards the next.
    const std::size_t above = static_cast<std::size_t>(
        std::upper_bound(lengths_.begin(), lengths_.end(), d) - lengths_.begin());
    // lengths_ starts at 0 and d is not negative, so above is at least 1 and the subtraction
    // cannot underflow. With lengths 0, 1, 2, a d of 1.5 gives i = 1 and within 0.5; a d of 2 also
    // gives i = 1, with within 1.
    const std::size_t i = std::min(above, lengths_.size() - 1) - 1;
    const float span = lengths_[i + 1] - lengths_[i];
    const float within = span > 0.0f ? std::clamp((d - lengths_[i]) / span, 0.0f, 1.0f) : 0.0f;
    return parameters_[i] + (parameters_[i + 1] - parameters_[i]) * within;
}

const SplineCurve::Segment& SplineCurve::segment_of(float parameter, float& t) const {
    const std::size_t s =
        std::min(static_cast<std::size_t>(std::max(parameter, 0.0f)), segments_.size() - 1);
    // The end of the curve belongs to the last segment: parameter 3 on three segments gives s = 2
    // and t = 1.
    t = std::min(parameter - static_cast<float>(s), 1.0f);
    return segments_[s];
}

Vec3 SplineCurve::evaluate(float parameter) const {
    float t;
    const Segment& s = segment_of(parameter, t);
    const float t2 = t * t, t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * s.start + (t3 - 2.0f * t2 + t) * s.start_tangent +
           (3.0f * t2 - 2.0f * t3) * s.end + (t3 - t2) * s.end_tangent;
}

Vec3 SplineCurve::derivative(float parameter) const {
    float t;
    const Segment& s = segment_of(parameter, t);
    const float t2 = t * t;
    return (6.0f * t2 - 6.0f * t) * (s.start - s.end) +
           (3.0f * t2 - 4.0f * t + 1.0f) * s.start_tangent + (3.0f * t2 - 2.0f * t) * s.end_tangent;
}

Vec3 SplineCurve::point_at(float distance) const {
    if (segments_.empty()) return points_.empty() ? Vec3(0.0f) : points_.front();
    return evaluate(parameter_at(distance));
}

Vec3 SplineCurve::direction_at(float distance) const {
    if (segments_.empty()) return Vec3(0, 0, 1);
    return tangent(parameter_at(distance));
}

SplineCurve::Pose SplineCurve::pose_at(float distance) const {
    if (segments_.empty()) return {point_at(distance), Vec3(0, 0, 1)};
    const float parameter = parameter_at(distance);
    return {evaluate(parameter), tangent(parameter)};
}

Vec3 SplineCurve::tangent(float parameter) const {
    Vec3 d = derivative(parameter);
    // Where two points coincide the tangent vanishes; the chord ahead still says the way.
    if (glm::length(d) < 1e-6f) d = evaluate(parameter + 0.01f) - evaluate(parameter);
    const float length = glm::length(d);
    return length < 1e-6f ? Vec3(0, 0, 1) : d / length;
}

}  // namespace engine
