#pragma once
// SoundControl: the game's audio service. It owns a scene's audio sources (music, looping
// effects, a rotating pool of one-shot sources) and the clips the rest of the game plays by
// field, and applies the sound and music switches of the saved progress by muting sources:
// muted sources go on playing, unheard.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ring_queue.h"
#include "engine/reflect/described.h"

class SoundControl : public engine::Component {
  public:
    // The live service. Not cleared when it goes: a destroyed one reads as empty, and the next
    // scene's SoundControl takes over.
    static inline engine::Ref<SoundControl> instance;

    engine::Ref<engine::AudioSource> music_source;
    std::vector<engine::Ref<engine::AudioSource>> sound_loops;
    std::vector<engine::Ref<engine::AudioSource>> sound_sources;

    engine::AudioClipPtr click;
    engine::AudioClipPtr boss_take_damage;
    engine::AudioClipPtr boss_chase;
    engine::AudioClipPtr boss_hurt;
    engine::AudioClipPtr boss_dead;
    engine::AudioClipPtr train_start;
    engine::AudioClipPtr train_speed_up;
    engine::AudioClipPtr train_stop;
    engine::AudioClipPtr train_blow;
    engine::AudioClipPtr train_step_over;
    engine::AudioClipPtr train_out_of_oil;
    engine::AudioClipPtr train_dead;
    engine::AudioClipPtr body_fail;
    engine::AudioClipPtr music_fail;
    engine::AudioClipPtr music_win;
    engine::AudioClipPtr swap_gun;
    engine::AudioClipPtr gun_shoot1;
    engine::AudioClipPtr gun_shoot2;
    engine::AudioClipPtr gun_shoot3;
    engine::AudioClipPtr gun_shoot4;
    std::vector<engine::AudioClipPtr> boss_attacks;

    // Plays `clip` once on the next one-shot source, overlapping what it plays, then moves
    // that source to the back of the queue. An empty clip does nothing.
    void PlayShot(const engine::AudioClipPtr& clip, float volume);
    // Re-read the switches and mute or unmute the effect sources / the music source.
    void ChangeSoundVolume();
    void ChangeMusicVolume();
    // Stops every looping source whose object is named `name`.
    void StopLoop(const std::string& name);
    // PlayShot at volume 1 of the clip field named `clip_field` ("click", "gun_shoot2" ...):
    // what scenes and scripts bind. An unknown name is a warning.
    void PlayClip(const std::string& clip_field);

    void on_create() override;

    ENGINE_DESCRIBED(SoundControl)

  private:
    engine::RingQueue<engine::Ref<engine::AudioSource>> queue_sources;
};

// Plays a clip field of the live SoundControl once at volume 1, e.g.
// PlaySound(&SoundControl::click); nothing when there is no SoundControl.
void PlaySound(engine::AudioClipPtr SoundControl::*clip);
