#pragma once
// Where sources' sound goes. Each audio source owns one channel: its clip plays there, and
// its one-shots play on top of it. The engine decides what plays and for how long; a backend
// only makes it heard (the desktop mixer) or keeps a record of it (NullAudioBackend).
#include "engine/audio/audio_clip.h"

namespace engine {

struct ChannelSettings {
    float volume = 1.0f;  // 0 to 1
    bool muted = false;   // silent, but playing on
    bool loop = false;    // the channel's clip, not its one-shots
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // The channel's volume, mute and loop; they apply at once to what is sounding on it,
    // one-shots included.
    virtual void configure(int channel, const ChannelSettings& settings) = 0;
    // Starts `clip` from its beginning, replacing the channel's clip (not its one-shots).
    virtual void play(int channel, const AudioClipPtr& clip) = 0;
    // Plays `clip` once over whatever the channel plays, at `volume_scale` times its volume.
    virtual void play_one_shot(int channel, const AudioClipPtr& clip, float volume_scale) = 0;
    // Silences the channel: its clip and its one-shots.
    virtual void stop(int channel) = 0;
    // The channel's source is gone: what it plays stops and the backend forgets the channel
    // (its number is never used again).
    virtual void close(int channel) = 0;
};

}  // namespace engine
