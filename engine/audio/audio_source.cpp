/*
 * Turns play requests into backend calls and keeps its own account of how long each sound lasts,
 * since the backend reports nothing back. Starting a sound sends the settings, then the clip, and
 * records its length; on_update counts that time down and clears the playing flags. The channel is
 * opened once, kept through disabling and enabling, and given up in on_destroy.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource, Component) {
    type.field("clip", &AudioSource::clip_);
    type.field("mute", &AudioSource::mute_);
    type.field("volume", &AudioSource::volume_);
    type.field("loop", &AudioSource::loop_);
    type.field("play_on_enable", &AudioSource::play_on_enable_);
    type.property<bool>("playing", [](const AudioSource& s) { return s.is_playing(); });
    type.property<double>("time", [](const AudioSource& s) { return s.time(); });
    type.read_only("last_played", &AudioSource::last_played_);
    type.operation("play", &AudioSource::play);
    type.operation("stop", &AudioSource::stop);
    type.operation("set_mute", &AudioSource::set_mute);
}

const std::string& AudioSource::name() const { return object().name(); }

AudioBackend& AudioSource::backend() {
    AudioSystem& system = AudioSystem::of(world());
    // Opens the channel only once, so later calls reuse the number.
    if (channel_ < 0) channel_ = system.open_channel();
    return system.backend();
}

void AudioSource::configure() {
    // Without a channel there is nothing to update; on_enable sends the current settings when it
    // opens one.
    if (channel_ >= 0) backend().configure(channel_, settings());
}

void AudioSource::set_mute(bool mute) {
    mute_ = mute;
    configure();
}

void AudioSource::set_volume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    configure();
}

void AudioSource::set_loop(bool loop) {
    loop_ = loop;
    configure();
}

bool AudioSource::can_play() {
    if (is_active_and_enabled()) return true;
    log::warning("cannot play the disabled audio source " + name());
    return false;
}

void AudioSource::play() {
    if (!clip_ || !can_play()) return;
    // A volume loaded from a scene file is brought into range here.
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
    // Fetched before channel_ is used, as this call may be the one that opens the channel.
    AudioBackend& out = backend();
    out.configure(channel_, settings());
    out.play(channel_, clip_);
    last_played_ = clip_;
    clip_playing_ = true;
    clip_time_ = 0.0;
    // The length is kept from the start of the play, so a set_clip in the middle of it does not
    // change when the sounding clip ends.
    clip_length_ = clip_->length();
}

void AudioSource::play_one_shot(const AudioClipPtr& clip, float volume_scale) {
    if (!clip || !can_play()) return;
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
    AudioBackend& out = backend();
    out.configure(channel_, settings());
    out.play_one_shot(channel_, clip, std::max(0.0f, volume_scale));
    last_played_ = clip;
    // With 0.5 seconds left, a new one-shot of 2 seconds raises the time to 2, while one of 0.3
    // leaves it at 0.5.
    one_shot_left_ = one_shot_playing_ ? std::max(one_shot_left_, clip->length()) : clip->length();
    one_shot_playing_ = true;
}

void AudioSource::stop() {
    // Read before the flags are cleared, or it would always be false and the backend would never
    // be told to stop.
    const bool was_playing = is_playing();
    clip_playing_ = false;
    clip_time_ = 0.0;
    one_shot_playing_ = false;
    one_shot_left_ = 0.0;
    if (was_playing) backend().stop(channel_);
}

void AudioSource::on_enable() {
    // The channel is opened now: a source's first sound in play allocates nothing.
    backend().configure(channel_, settings());
    if (play_on_enable_) play();
}

void AudioSource::on_update() {
    const double dt = world().time().unscaled_delta_time();
    if (clip_playing_) {
        clip_time_ += dt;
        if (clip_time_ >= clip_length_) {
            // The overshoot carries into the next loop: a clip of 2 seconds at 2.1 goes on at 0.1.
            // A clip of zero length ends even when looping, because fmod by zero gives no number.
            if (loop_ && clip_length_ > 0.0)
                clip_time_ = std::fmod(clip_time_, clip_length_);
            else
                clip_playing_ = false;
        }
    }
    if (one_shot_playing_) {
        one_shot_left_ -= dt;
        if (one_shot_left_ <= 0.0) {
            one_shot_playing_ = false;
            one_shot_left_ = 0.0;
        }
    }
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() {
    // A source that was never enabled has no channel to close.
    if (channel_ >= 0) AudioSystem::of(world()).backend().close(channel_);
    channel_ = -1;
}

}  // namespace engine
