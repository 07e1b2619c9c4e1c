#include "engine/audio/null_audio_backend.h"

namespace engine {

void NullAudioBackend::configure(int channel, const ChannelSettings& settings) {
    settings_[channel] = settings;
}

void NullAudioBackend::play(int channel, const AudioClipPtr& clip) {
    record(channel, clip, 1.0f, false);
}

void NullAudioBackend::play_one_shot(int channel, const AudioClipPtr& clip, float volume_scale) {
    record(channel, clip, volume_scale, true);
}

void NullAudioBackend::stop(int channel) { ++stops_[channel]; }

ChannelSettings NullAudioBackend::settings(int channel) const {
    const auto it = settings_.find(channel);
    return it == settings_.end() ? ChannelSettings{} : it->second;
}

int NullAudioBackend::stop_count(int channel) const {
    const auto it = stops_.find(channel);
    return it == stops_.end() ? 0 : it->second;
}

void NullAudioBackend::record(int channel, const AudioClipPtr& clip, float volume_scale,
                              bool one_shot) {
    const ChannelSettings s = settings(channel);
    if (played_.size() == kHistoryLength) played_.pop_front();
    played_.push_back({channel, clip ? clip->name : std::string(), now_(), s.volume * volume_scale,
                       s.muted, one_shot, !one_shot && s.loop});
    ++played_count_;
}

}  // namespace engine
