#pragma once
// A backend that plays nothing and keeps a record of what it was asked to play: the
// headless runs' and the tests' ears. The record is the recent history, bounded so that a long
// headless run keeps flat memory, and a count of everything started. Recording allocates
// nothing after the first sound: the history is a ring of fixed size holding the clips.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct PlayedSound {
    int channel = 0;
    std::string clip;
    double time = 0.0;    // game seconds of the world when it started
    float volume = 0.0f;  // channel volume, times the volume scale for a one-shot
    bool muted = false;
    bool one_shot = false;
    bool loop = false;
};

class NullAudioBackend final : public AudioBackend {
  public:
    // `now` gives the time stamped on each record.
    explicit NullAudioBackend(std::function<double()> now) : now_(std::move(now)) {}

    void configure(int channel, const ChannelSettings& settings) override;
    void play(int channel, const AudioClipPtr& clip) override;
    void play_one_shot(int channel, const AudioClipPtr& clip, float volume_scale) override;
    void stop(int channel) override;
    void close(int channel) override;

    // Sounds the history keeps; older ones are dropped from it.
    static constexpr std::size_t kHistoryLength = 1024;

    // The most recent sounds started (at most kHistoryLength), oldest first.
    std::vector<PlayedSound> played() const;
    // Every sound started since the start or the last clear, those dropped from the history too.
    std::size_t played_count() const { return played_count_; }
    void clear() {
        history_.clear();
        played_count_ = 0;
    }
    // A channel's last settings (defaults for one never configured or closed).
    ChannelSettings settings(int channel) const;
    int stop_count(int channel) const;
    // Channels configured or stopped and not closed since.
    std::size_t channel_count() const { return channels_.size(); }

  private:
    struct Channel {
        ChannelSettings settings;
        int stops = 0;
    };

    void record(int channel, const AudioClipPtr& clip, float volume_scale, bool one_shot);

    // A sound as recorded: its clip held, its name read only when asked for.
    struct Record {
        int channel = 0;
        AudioClipPtr clip;
        double time = 0.0;
        float volume = 0.0f;
        bool muted = false;
        bool one_shot = false;
        bool loop = false;
    };

    std::function<double()> now_;
    // Filled in order, then overwritten from the oldest on: the next one goes to
    // played_count_ % kHistoryLength.
    std::vector<Record> history_;
    std::size_t played_count_ = 0;
    std::map<int, Channel> channels_;
};

}  // namespace engine
