/*
 * Builds tweens by choosing a body, working out a duration and handing both to the world's runner
 * through start_tween. Plain transform values go through tween_value with a getter and a setter;
 * turning by an angle, shaking and following a path have bodies of their own, as they are more
 * than a blend of two values. These bodies keep a reference to the transform, which is also the
 * tween's target, so the runner stops applying them once it is destroyed. Shake stops and path
 * points are computed at the call, before any start delay.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/sequence/timeline.h"
#include "engine/tween/catmull_rom_path.h"

namespace engine {

namespace detail {
TweenRunner& tween_runner(World& world) { return world.ensure_subsystem<Timeline>().tweens(); }
}  // namespace detail

namespace {

// Scales the angle instead of blending two rotations, so turns of 180 degrees or more keep their
// direction and length: 360 degrees at progress 0.5 is a half turn, where a blend would see equal
// ends. The axis is normalized, so it must not have zero length.
class RotateByBody final : public detail::TweenBody {
  public:
    RotateByBody(Transform& transform, const Vec3& axis, float degrees)
        : transform_(transform), axis_(glm::normalize(axis)), radians_(glm::radians(degrees)) {}
    void begin() override { from_ = transform_.local_rotation(); }
    void apply(float progress) override {
        // Multiplying on the right turns about the transform's own axis as it stood at the start.
        transform_.set_local_rotation(from_ * glm::angleAxis(radians_ * progress, axis_));
    }

  private:
    Transform& transform_;
    Vec3 axis_;
    float radians_;
    Quat from_{1.0f, 0.0f, 0.0f, 0.0f};
};

class ShakeBody final : public detail::TweenBody {
  public:
    // The shake's stops, as offsets from the start; after the last it returns to the start.
    // Their list goes back to `runner` at the end.
    ShakeBody(Transform& transform, TweenRunner& runner, std::vector<Vec3> offsets, bool snapping)
        : transform_(transform),
          runner_(runner),
          offsets_(std::move(offsets)),
          snapping_(snapping) {}
    // Runs when the runner clears the ended tween, which puts the list's storage up for the next
    // shake.
    ~ShakeBody() override { runner_.give_back_points(std::move(offsets_)); }
    ShakeBody(const ShakeBody&) = delete;
    ShakeBody& operator=(const ShakeBody&) = delete;
    void begin() override { start_ = transform_.local_position(); }
    void apply(float progress) override {
        // Stops split the shake into equal legs, one more than there are stops. With 3 stops there
        // are 4 legs, and progress 0.6 gives 2.4: leg 2, 40% of the way from the second stop to
        // the third.
        const std::size_t legs = offsets_.size() + 1;
        // An easing may overshoot 0 or 1, which would index outside the stops.
        const float at = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(legs);
        // Progress 1 gives `at` equal to `legs`; holding it to the last leg makes that leg's
        // fraction 1, its far end.
        const std::size_t leg = std::min(static_cast<std::size_t>(at), legs - 1);
        const Vec3 from = leg == 0 ? Vec3(0.0f) : offsets_[leg - 1];
        const Vec3 to = leg + 1 == legs ? Vec3(0.0f) : offsets_[leg];
        Vec3 position = start_ + from + (to - from) * (at - static_cast<float>(leg));
        if (snapping_) position = glm::round(position);
        transform_.set_local_position(position);
    }

  private:
    Transform& transform_;
    TweenRunner& runner_;
    std::vector<Vec3> offsets_;
    bool snapping_;
    Vec3 start_{0.0f};
};

// Has no begin(): the path already holds its first point, so a start delay does not read the
// position again.
class PathBody final : public detail::TweenBody {
  public:
    PathBody(Transform& transform, CatmullRomPath path, PathSpace space)
        : transform_(transform), path_(std::move(path)), space_(space) {}
    void apply(float progress) override {
        if (space_ == PathSpace::Local)
            transform_.set_local_position(path_.point_at(progress));
        else
            transform_.set_position(path_.point_at(progress));
    }

  private:
    Transform& transform_;
    CatmullRomPath path_;
    PathSpace space_;
};

// Picks height and angle evenly, which spreads directions evenly over the unit sphere.
Vec3 random_direction(Random& random) {
    const float z = random.range(-1.0f, 1.0f);
    const float angle = random.range(0.0f, 2.0f * std::numbers::pi_v<float>);
    // Rounding could take the difference just below 0, where the root would be NaN. A z of 0.6
    // gives a radius of 0.8.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// Each stop lies opposite the previous one, turned from there by up to `randomness` degrees.
void shake_offsets(Random& random, int count, const Vec3& strength, float randomness, bool fade_out,
                   std::vector<Vec3>& offsets) {
    offsets.reserve(count);
    Vec3 direction = random_direction(random);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            Vec3 axis = glm::cross(direction, random_direction(random));
            // Near-parallel directions give a cross product too short to normalize. The Y axis is
            // tried next, then X, which is perpendicular when the direction itself lies along Y.
            if (glm::length(axis) < 1e-4f) axis = glm::cross(direction, Vec3(0.0f, 1.0f, 0.0f));
            if (glm::length(axis) < 1e-4f) axis = Vec3(1.0f, 0.0f, 0.0f);
            const float turn = glm::radians(random.range(-randomness, randomness));
            // With a randomness of 0 the stops alternate along one line.
            direction = glm::angleAxis(turn, glm::normalize(axis)) * -direction;
        }
        // With 4 stops the fade runs 0.8, 0.6, 0.4, 0.2, so even the first stop is below full
        // strength.
        const float fade =
            fade_out ? static_cast<float>(count - i) / static_cast<float>(count + 1) : 1.0f;
        // The direction has unit length and is scaled per axis, so a strength of 0 on an axis
        // keeps that axis still.
        offsets.push_back(direction * strength * fade);
    }
}

// A positive speed replaces `duration`; tween_path passes a speed of 0 to keep its own.
Tween start_path(Transform& transform, const std::vector<Vec3>& waypoints, int resolution,
                 float duration, float speed, PathSpace space) {
    std::vector<Vec3> points;
    points.reserve(waypoints.size() + 1);
    points.push_back(space == PathSpace::Local ? transform.local_position() : transform.position());
    // Drops a waypoint that repeats the last point kept, including a first waypoint at the
    // object's own position, so no segment has zero length. If none are left, the path has just
    // its starting point.
    for (const Vec3& p : waypoints)
        if (glm::length(p - points.back()) > 1e-6f) points.push_back(p);
    CatmullRomPath path(std::move(points), resolution);
    // A curve 12 units long at speed 3 takes 4 seconds. The length must be read before the path is
    // moved into the body.
    if (speed > 0.0f) duration = path.length() / speed;
    return detail::start_tween<PathBody>(transform, duration, transform, std::move(path), space);
}

// Getters and setters of a transform's own values, for the value tweens.
template <auto Get, auto Set, class T>
Tween tween_transform(Transform& transform, const T& to, float duration) {
    // The accessors are template arguments, so each lambda captures a single reference and the
    // body stays small enough for the runner's storage.
    return tween_value<T>(
        transform, [&transform] { return (transform.*Get)(); },
        [&transform](const T& v) { (transform.*Set)(v); }, to, duration);
}

}  // namespace

Tween tween_position(Transform& transform, const Vec3& to, float duration) {
    return tween_transform<&Transform::position, &Transform::set_position>(transform, to, duration);
}

Tween tween_local_position(Transform& transform, const Vec3& to, float duration) {
    return tween_transform<&Transform::local_position, &Transform::set_local_position>(
        transform, to, duration);
}

Tween tween_local_scale(Transform& transform, const Vec3& to, float duration) {
    return tween_transform<&Transform::local_scale, &Transform::set_local_scale>(transform, to,
                                                                                 duration);
}

Tween tween_rotation(Transform& transform, const Vec3& euler_degrees, float duration) {
    // The angles become a quaternion before blending, so from no rotation a target of 270 degrees
    // about one axis turns 90 degrees the other way.
    return tween_transform<&Transform::rotation, &Transform::set_rotation>(
        transform, quat_from_euler(euler_degrees), duration);
}

Tween tween_local_rotation(Transform& transform, const Vec3& euler_degrees, float duration) {
    return tween_transform<&Transform::local_rotation, &Transform::set_local_rotation>(
        transform, quat_from_euler(euler_degrees), duration);
}

Tween tween_rotate_by(Transform& transform, const Vec3& local_axis, float degrees, float duration) {
    return detail::start_tween<RotateByBody>(transform, duration, transform, local_axis, degrees);
}

// Takes one stop fewer than the shakes that fit, since the last leg returns to the start: a
// vibrato of 10 over 0.5 s gives 4 stops and 5 legs of 0.1 s.
Tween shake_local_position(Transform& transform, float duration, const Vec3& strength, int vibrato,
                           float randomness, bool snapping, bool fade_out) {
    // At least one stop away from the start, however short the shake.
    const int stops = std::max(1, static_cast<int>(std::lround(vibrato * duration)) - 1);
    World& world = transform.object().world();
    TweenRunner& runner = detail::tween_runner(world);
    std::vector<Vec3> offsets = runner.take_points();
    shake_offsets(world.random(), stops, strength, randomness, fade_out, offsets);
    // Linear easing gives every leg the same time; the default out-quad would rush the first legs
    // and drag out the last.
    return detail::start_tween<ShakeBody>(transform, duration, transform, runner,
                                          std::move(offsets), snapping)
        .set_ease(Ease::Linear);
}

Tween tween_path(Transform& transform, const std::vector<Vec3>& waypoints, float duration,
                 int resolution, PathSpace space) {
    return start_path(transform, waypoints, resolution, duration, 0.0f, space);
}

Tween tween_path_at_speed(Transform& transform, const std::vector<Vec3>& waypoints, float speed,
                          int resolution, PathSpace space) {
    // Written as a negation so that NaN is refused too.
    if (!(speed > 0.0f)) {
        log::error("A path move needs a positive speed (object '" + transform.object().name() +
                   "').");
        return {};
    }
    return start_path(transform, waypoints, resolution, 0.0f, speed, space);
}

// The wait is the tween's duration, not its start delay, and with no body its completion is the
// call. A wait of 0 or less runs on the next frame the tween is stepped, not inside this function.
Tween delay_call(TweenTarget owner, float seconds, std::function<void()> call) {
    return detail::start_tween(owner, seconds).on_complete(std::move(call));
}

int kill_tweens(TweenTarget target, bool complete) {
    // Looks the Timeline up without adding it: a world that has none has no tweens to kill.
    Timeline* timeline = target.world().subsystem<Timeline>();
    return timeline ? timeline->tweens().kill_all(target.trackable(), complete) : 0;
}

}  // namespace engine
