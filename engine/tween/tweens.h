#pragma once
// Making tweens and delayed calls (see tween.h for how they run and the handle they return).
//
//   tween_position(transform, to, 1.0f);                       // world position
//   tween_local_rotation(transform, {0, 180, 0}, 4.0f);         // Euler target, shortest way
//   tween_value(*this, [this] { return offset; }, [this](float v) { offset = v; }, 0.0f, 1.0f);
//   delay_call(*this, 3.0f, [this] { ShowPopup(); }).set_real_time();
//   kill_tweens(transform());                                  // every tween of the transform
//
// Start values are read when a tween starts (after its delay), so a delayed tween continues
// from wherever an earlier one left the value. Setters run only while the target is alive:
// a callable may safely use the target it was made for.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_runner.h"

namespace engine {

namespace detail {
inline float interpolate(float a, float b, float t) { return a + (b - a) * t; }
inline double interpolate(double a, double b, float t) { return a + (b - a) * t; }
inline Vec2 interpolate(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
inline Vec3 interpolate(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
inline Vec4 interpolate(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
inline Color interpolate(const Color& a, const Color& b, float t) {
    return {interpolate(a.r, b.r, t), interpolate(a.g, b.g, t), interpolate(a.b, b.b, t),
            interpolate(a.a, b.a, t)};
}
// Rotations take the shortest way.
inline Quat interpolate(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, t); }

// A value through a getter and a setter, kept as they are (no std::function): making one
// allocates nothing.
template <class T, class Get, class Set>
class ValueBody final : public TweenBody {
  public:
    ValueBody(Get get, Set set, const T& to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    void begin() override { from_ = get_(); }
    void apply(float progress) override { set_(interpolate(from_, to_, progress)); }

  private:
    Get get_;
    Set set_;
    T from_{};
    T to_;
};

// Hands a new tween with a body of type Body (none for void) to the world's Timeline.
template <class Body = void, class... Args>
Tween start_tween(const TweenTarget& target, float duration, Args&&... body_args);
}  // namespace detail

// Any value with an interpolation (float, double, Vec2, Vec3, Vec4, Color, Quat) through a
// getter `T()` and a setter `void(const T&)`, e.g. a fill amount, a colour, a follow speed;
// `target` owns the tween. The getter and setter live in the tween: small captures (a few
// pointers or references) keep them within its storage, which a too large one fails to build.
template <class T, class Get, class Set>
Tween tween_value(TweenTarget target, Get get, Set set, const T& to, float duration) {
    static_assert(std::is_convertible_v<std::invoke_result_t<Get&>, T>,
                  "the getter returns the tweened value");
    static_assert(std::is_invocable_v<Set&, const T&>, "the setter takes the tweened value");
    return detail::start_tween<detail::ValueBody<T, Get, Set>>(target, duration, std::move(get),
                                                               std::move(set), to);
}

Tween tween_position(Transform& transform, const Vec3& to, float duration);
Tween tween_local_position(Transform& transform, const Vec3& to, float duration);
Tween tween_local_scale(Transform& transform, const Vec3& to, float duration);
// To Euler angles in degrees, world or local, by the shortest way.
Tween tween_rotation(Transform& transform, const Vec3& euler_degrees, float duration);
Tween tween_local_rotation(Transform& transform, const Vec3& euler_degrees, float duration);
// Turns by `degrees` about `local_axis` (the transform's own axis), added to its rotation.
Tween tween_rotate_by(Transform& transform, const Vec3& local_axis, float degrees, float duration);

// Shakes the local position about where it is when the shake starts: `vibrato` shakes per
// second, each at most `strength` per axis away, turning from the previous one by up to
// `randomness` degrees, fading out when asked, on whole units when snapping. Directions come
// from the world's random generator. Linear unless set; it ends at its start position when
// it completes (or is killed with completion), and stays where it is when killed without.
Tween shake_local_position(Transform& transform, float duration, const Vec3& strength,
                           int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                           bool fade_out = true);

// Where a path's waypoints are: world positions, or local positions in the parent's space
// (for an element that moves with its parent, such as a UI element in a panel that scales).
enum class PathSpace { World, Local };

// Moves the position along a Catmull-Rom curve from where it is now through `waypoints`,
// sampled at `resolution` points per segment; over `duration`, or at `speed` units per
// second (the duration is the curve's length / speed; a speed that is not positive is
// refused with an error and returns an empty handle).
Tween tween_path(Transform& transform, const std::vector<Vec3>& waypoints, float duration,
                 int resolution = 10, PathSpace space = PathSpace::World);
Tween tween_path_at_speed(Transform& transform, const std::vector<Vec3>& waypoints, float speed,
                          int resolution = 10, PathSpace space = PathSpace::World);

// Runs `call` after `seconds` of game time (set_real_time() for real time), unless `owner`
// is destroyed first or the handle is killed; kill(true) runs it at once.
Tween delay_call(TweenTarget owner, float seconds, std::function<void()> call);

// Kills every tween and delayed call made for `target` (only those made for exactly that
// transform, object or component); returns how many.
int kill_tweens(TweenTarget target, bool complete = false);

namespace detail {
// The tweens of the world's Timeline, which is added on first use.
TweenRunner& tween_runner(World& world);

template <class Body, class... Args>
Tween start_tween(const TweenTarget& target, float duration, Args&&... body_args) {
    return tween_runner(target.world())
        .template add<Body>(target, duration, std::forward<Args>(body_args)...);
}
}  // namespace detail

}  // namespace engine
