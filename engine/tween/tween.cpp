/*
 * Resolves weak tween handles to live states and applies calls to them. The methods go through
 * active_state first, so a stale handle falls through without effect. Settings are written
 * straight into the state, where the runner reads them on its next step; ending a tween is left to
 * the runner.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/tween/tween_runner.h"

namespace engine {

TweenTarget::TweenTarget(Transform& transform)
    : world_(&transform.object().world()), trackable_(&transform) {}
TweenTarget::TweenTarget(SceneObject& object) : world_(&object.world()), trackable_(&object) {}
TweenTarget::TweenTarget(Component& component)
    : world_(&component.world()), trackable_(&component) {}

// The generation tells a reused slot from the handle's own tween: a handle made at generation 3
// stops matching once clear() raises it to 4, even though the storage still exists. The finished
// flag covers the time between a tween's end and that clear().
std::shared_ptr<detail::TweenState> Tween::active_state() const {
    auto tween = tween_.lock();
    if (!tween || tween->generation != generation_ || tween->state.finished ||
        !tween->state.target_alive())
        return nullptr;
    return {tween, &tween->state};  // sharing the tween's ownership
}

bool Tween::is_active() const { return active_state() != nullptr; }

bool Tween::is_paused() const {
    auto state = active_state();
    return state && state->paused;
}

Tween& Tween::set_ease(Ease ease) {
    if (auto state = active_state()) state->ease = ease;
    return *this;
}

Tween& Tween::set_delay(float seconds) {
    if (auto state = active_state(); state && !state->started)
        state->delay_left = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::set_real_time(bool real_time) {
    if (auto state = active_state()) state->real_time = real_time;
    return *this;
}

Tween& Tween::set_time_scale(float scale) {
    // A negative scale becomes 0, so a tween never runs backwards.
    if (auto state = active_state()) state->time_scale = scale > 0.0f ? scale : 0.0f;
    return *this;
}

float Tween::time_scale() const {
    auto state = active_state();
    // 0 also stands for an inactive handle, not only for a held tween.
    return state ? state->time_scale : 0.0f;
}

Tween& Tween::set_loops(int loops) {
    // Any negative count becomes -1 and 0 becomes 1, so a tween plays at least once.
    if (auto state = active_state()) state->loops = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

Tween& Tween::on_complete(std::function<void()> callback) {
    if (auto state = active_state()) state->on_complete = std::move(callback);
    return *this;
}

void Tween::pause() {
    if (auto state = active_state()) state->paused = true;
}

void Tween::play() {
    if (auto state = active_state()) state->paused = false;
}

void Tween::kill(bool complete) {
    if (auto state = active_state()) TweenRunner::kill(*state, complete);
}

}  // namespace engine
