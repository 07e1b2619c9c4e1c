/*
 * Keeps a playing flag and a clock, and creates no particles itself. play starts the clock at
 * zero, on_update advances it by the frame's game time and ends a finished play, and on_disable
 * clears both.
 */
#include "engine/anim/particle_effect.h"

#include "engine/core/world.h"
#include "engine/graphics/enabled_list.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleEffect, Component) {
    type.field("duration", &ParticleEffect::duration);
    type.field("loop", &ParticleEffect::loop);
    type.field("play_on_enable", &ParticleEffect::play_on_enable);
    type.read_only("playing", &ParticleEffect::playing_);
    type.read_only("time", &ParticleEffect::time_);
    type.operation("play", &ParticleEffect::play);
    // The same, under a name no animation controller shares, for animation events on an
    // object that carries both (a gun's muzzle).
    type.operation("emit", &ParticleEffect::play);
    type.operation("stop", &ParticleEffect::stop);
}

void ParticleEffect::play() {
    playing_ = true;
    time_ = 0.0f;
}

void ParticleEffect::stop() {
    playing_ = false;
    time_ = 0.0f;
}

void ParticleEffect::on_enable() {
    EnabledList<ParticleEffect>::of(world()).add(*this);
    if (play_on_enable) play();
}

void ParticleEffect::on_update() {
    if (!playing_) return;
    time_ += world().time().delta_time();
    // With a duration of 1 and steps of 0.4 the time goes 0.4, 0.8, 1.2, and the third step stops
    // it. A looping effect's time is not wrapped, so it counts on past the duration.
    if (!loop && duration > 0.0f && time_ >= duration) stop();
}

void ParticleEffect::on_disable() {
    stop();
    EnabledList<ParticleEffect>::of(world()).remove(*this);
}

}  // namespace engine
