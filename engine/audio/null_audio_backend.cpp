#include "engine/audio/null_audio_backend.h"

namespace engine {

void NullAudioBackend::configure(int channel, const ChannelSettings& settings) {
    channels_[channel].settings = settings;
}

void NullAudioBackend::play(int channel, const AudioClipPtr& clip) {
    record(channel, clip, 1.0f, false);
}

void NullAudioBackend::play_one_shot(int channel, const AudioClipPtr& clip, float volume_scale) {
    record(channel, clip, volume_scale, true);
}

void NullAudioBackend::stop(int channel) { ++channels_[channel].stops; }

void NullAudioBackend::close(int channel) { channels_.erase(channel); }

ChannelSettings NullAudioBackend::settings(int channel) const {
    const auto it = channels_.find(channel);
    return it == channels_.end() ? ChannelSettings{} : it->second.settings;
}

int NullAudioBackend::stop_count(int channel) const {
    const auto it = channels_.find(channel);
    return it == channels_.end() ? 0 : it->second.stops;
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
