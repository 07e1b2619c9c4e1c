#pragma once
// AudioSource: plays clips at one place of the scene, through one channel of the world's
// audio system.
//
// The source's clip plays from its start with play() (replacing what played), once or in a
// loop; play_one_shot() plays any clip once on top, overlapping the clip and earlier
// one-shots. A muted source still plays: it is playing and its time runs on, unheard, so
// unmuting makes it heard where it has got to. Playback runs on real time (slow motion does
// not slow sound). A source stops when it is disabled or its object deactivated, and plays
// only while active and enabled.

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/reflect/described.h"

namespace engine {

class AudioSource : public Component {
  public:
    const AudioClipPtr& clip() const { return clip_; }
    // Takes effect at the next play(); what is playing goes on.
    void set_clip(AudioClipPtr clip) { clip_ = std::move(clip); }
    bool mute() const { return mute_; }
    void set_mute(bool mute);
    float volume() const { return volume_; }
    // Clamped to [0, 1].
    void set_volume(float volume);
    bool loop() const { return loop_; }
    void set_loop(bool loop);

    // Starts the clip from its beginning (nothing without a clip).
    void play();
    // Plays `clip` once, overlapping, at `volume_scale` times the volume (nothing for null).
    void play_one_shot(const AudioClipPtr& clip, float volume_scale = 1.0f);
    // Stops the clip and every one-shot.
    void stop();
    // The clip or a one-shot is sounding (heard or muted).
    bool is_playing() const { return clip_playing_ || one_shot_playing_; }
    // Seconds into the clip while it plays.
    double time() const { return clip_playing_ ? clip_time_ : 0.0; }
    // The clip it last started, with play() or play_one_shot(); null before the first.
    const AudioClipPtr& last_played() const { return last_played_; }

    // The name of the source's object.
    const std::string& name() const;
    // Its channel in the world's audio system; -1 until it is first enabled.
    int channel() const { return channel_; }

    void on_enable() override;
    void on_update() override;
    void on_disable() override;
    // Closes the channel: the backend keeps nothing of a source that is gone.
    void on_destroy() override;

    ENGINE_DESCRIBED(AudioSource)

  private:
    // The backend, opening the channel on first use.
    AudioBackend& backend();
    ChannelSettings settings() const { return {volume_, mute_, loop_}; }
    // Passes changed settings on to a channel already in use.
    void configure();
    bool can_play();

    AudioClipPtr clip_;
    AudioClipPtr last_played_;
    bool mute_ = false;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool play_on_enable_ = false;

    int channel_ = -1;
    bool clip_playing_ = false;
    double clip_time_ = 0.0;
    double clip_length_ = 0.0;
    // Whether a one-shot is sounding, and the seconds the longest of them has to go (all of
    // them count down alike, so the longest is the last to end).
    bool one_shot_playing_ = false;
    double one_shot_left_ = 0.0;
};

}  // namespace engine
