/*
 * Plays nothing and remembers what it was asked to play. Configure and stop calls update a map
 * entry per channel, while both play calls go through record(), which stamps the sound with the
 * channel's settings of that moment and stores it in a ring. Closing a channel drops its settings
 * and stop count but leaves its sounds in the ring, from which played() copies them out.
 */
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

// Stopping an unknown channel creates its entry with default settings, so channel_count() includes
// it until it is closed.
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

std::vector<PlayedSound> NullAudioBackend::played() const {
    std::vector<PlayedSound> out;
    out.reserve(history_.size());
    // Once the ring is full the oldest is the one to be overwritten next.
    const std::size_t oldest =
        history_.size() < kHistoryLength ? 0 : played_count_ % kHistoryLength;
    for (std::size_t i = 0; i < history_.size(); ++i) {
        // After 1030 sounds oldest is 1030 % 1024 = 6: slots 6 to 1023 come first, then 0 to 5,
        // the newest.
        const Record& r = history_[(oldest + i) % history_.size()];
        out.push_back({r.channel, r.clip ? r.clip->name : std::string(), r.time, r.volume, r.muted,
                       r.one_shot, r.loop});
    }
    return out;
}

void NullAudioBackend::record(int channel, const AudioClipPtr& clip, float volume_scale,
                              bool one_shot) {
    const ChannelSettings s = settings(channel);
    const Record record{
        channel, clip, now_(), s.volume * volume_scale, s.muted, one_shot, !one_shot && s.loop};
    if (history_.size() < kHistoryLength) {
        if (history_.empty()) history_.reserve(kHistoryLength);
        history_.push_back(record);
    } else {
        history_[played_count_ % kHistoryLength] = record;
    }
    // Raised last, because the slot above is worked out from the count before this sound.
    ++played_count_;
}

}  // namespace engine
