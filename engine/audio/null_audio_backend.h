#pragma once
// A backend that plays nothing and keeps a record of what it was asked to play: the
// headless runs' and the tests' ears.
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

    // Everything started, oldest first.
    const std::vector<PlayedSound>& played() const { return played_; }
    void clear() { played_.clear(); }
    // A channel's last settings (defaults for one never configured).
    ChannelSettings settings(int channel) const;
    int stop_count(int channel) const;

  private:
    void record(int channel, const AudioClipPtr& clip, float volume_scale, bool one_shot);

    std::function<double()> now_;
    std::vector<PlayedSound> played_;
    std::map<int, ChannelSettings> settings_;
    std::map<int, int> stops_;
};

}  // namespace engine
