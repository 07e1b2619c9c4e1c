#pragma once
// The desktop's sound: an AudioBackend on SDL2_mixer. Each clip is converted once to the
// device's format; every sound plays on a mixer channel of its own, which remembers the
// source channel it belongs to, so that volume, mute and stop reach its one-shots too.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend final : public AudioBackend {
  public:
    // nullptr, with the reason in `error`, when there is no audio device.
    static std::unique_ptr<SdlAudioBackend> open(std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void configure(int channel, const ChannelSettings& settings) override;
    void play(int channel, const AudioClipPtr& clip) override;
    void play_one_shot(int channel, const AudioClipPtr& clip, float volume_scale) override;
    void stop(int channel) override;
    void close(int channel) override;

    // What the mixer is doing for a source channel: sounds playing on it (its clip and
    // one-shots), and the loudest of their mixer volumes (0 to 128).
    int sounding(int channel) const;
    int mixer_volume(int channel) const;

  private:
    struct Voice {
        int owner = -1;  // source channel; -1 when free
        bool is_clip = false;
        float volume_scale = 1.0f;
    };
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    SdlAudioBackend(int frequency, unsigned short format, int channels);
    Mix_Chunk* chunk_for(const AudioClipPtr& clip);
    int free_voice();
    void start(int channel, const AudioClipPtr& clip, bool is_clip, float volume_scale, bool loop);
    void apply_volume(int voice);
    ChannelSettings settings_of(int channel) const;

    int frequency_;
    unsigned short format_;
    int device_channels_;
    std::map<int, ChannelSettings> settings_;
    std::vector<Voice> voices_;
    std::map<const AudioClip*, Converted> chunks_;
};

}  // namespace engine
