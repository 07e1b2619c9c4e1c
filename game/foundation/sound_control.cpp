/*
 * Plays one-shot clips on a rotating queue of audio sources and mutes sources according to the
 * saved switches. Creation applies both switches, claims the shared instance and fills the queue
 * from sound_sources, so PlayShot has nothing to play on before that. PlayClip and PlaySound both
 * lead into PlayShot: the first finds a clip by its field name, the second takes a member pointer
 * and goes through the live instance. Looping sources are kept in their own list and stopped by
 * name.
 */
#include "game/foundation/sound_control.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"

namespace {

using ClipField = engine::AudioClipPtr SoundControl::*;

// Registration and PlayClip both read this table, so a clip added here gets its content name and
// its scripted name together. boss_attacks cannot join it, being a list rather than a single clip.
constexpr std::pair<const char*, ClipField> kClipFields[] = {
    {"click", &SoundControl::click},
    {"boss_take_damage", &SoundControl::boss_take_damage},
    {"boss_chase", &SoundControl::boss_chase},
    {"boss_hurt", &SoundControl::boss_hurt},
    {"boss_dead", &SoundControl::boss_dead},
    {"train_start", &SoundControl::train_start},
    {"train_speed_up", &SoundControl::train_speed_up},
    {"train_stop", &SoundControl::train_stop},
    {"train_blow", &SoundControl::train_blow},
    {"train_step_over", &SoundControl::train_step_over},
    {"train_out_of_oil", &SoundControl::train_out_of_oil},
    {"train_dead", &SoundControl::train_dead},
    {"body_fail", &SoundControl::body_fail},
    {"music_fail", &SoundControl::music_fail},
    {"music_win", &SoundControl::music_win},
    {"swap_gun", &SoundControl::swap_gun},
    {"gun_shoot1", &SoundControl::gun_shoot1},
    {"gun_shoot2", &SoundControl::gun_shoot2},
    {"gun_shoot3", &SoundControl::gun_shoot3},
    {"gun_shoot4", &SoundControl::gun_shoot4},
};

}  // namespace

ENGINE_REGISTER_COMPONENT(SoundControl, engine::Component) {
    type.field("music_source", &SoundControl::music_source);
    type.field("sound_loops", &SoundControl::sound_loops);
    type.field("sound_sources", &SoundControl::sound_sources);
    for (const auto& [name, member] : kClipFields) type.field(name, member);
    type.field("boss_attacks", &SoundControl::boss_attacks);
    // The ring queue is copied into a plain vector in order, so the next source to play comes
    // first.
    type.property<std::vector<engine::Ref<engine::AudioSource>>>(
        "queue_sources", [](const SoundControl& s) {
            return std::vector<engine::Ref<engine::AudioSource>>(s.queue_sources.begin(),
                                                                 s.queue_sources.end());
        });
    type.operation("ChangeSoundVolume", &SoundControl::ChangeSoundVolume);
    type.operation("ChangeMusicVolume", &SoundControl::ChangeMusicVolume);
    type.operation("StopLoop", &SoundControl::StopLoop);
    type.operation("PlayClip", &SoundControl::PlayClip);
}

void SoundControl::on_create() {
    ChangeSoundVolume();
    ChangeMusicVolume();
    // A second component leaves before filling its queue, so PlayShot on it plays nothing and the
    // first stays the instance.
    if (instance && instance.get() != this) {
        world().destroy(object());
        return;
    }
    instance = this;
    queue_sources.assign(sound_sources.begin(), sound_sources.end());
}

void SoundControl::PlayShot(const engine::AudioClipPtr& clip, float volume) {
    if (!clip || queue_sources.empty()) return;
    // With sources A, B and C, the first shot uses A and leaves B, C, A; the fourth shot comes
    // back to A.
    engine::Ref<engine::AudioSource> source = queue_sources.front();
    queue_sources.pop_front();
    // An empty reference still goes to the back, so the queue keeps its length.
    if (source) {
        source->set_volume(volume);
        source->play_one_shot(clip);
    }
    queue_sources.push_back(std::move(source));
}

void SoundControl::ChangeSoundVolume() {
    const bool mute = !PrefData::sound_enable();
    for (const auto& source : sound_sources)
        if (source) source->set_mute(mute);
    for (const auto& source : sound_loops)
        if (source) source->set_mute(mute);
}

void SoundControl::ChangeMusicVolume() {
    if (music_source) music_source->set_mute(!PrefData::music_enable());
}

void SoundControl::StopLoop(const std::string& name) {
    for (const auto& source : sound_loops)
        if (source && source->name() == name) source->stop();
}

void SoundControl::PlayClip(const std::string& clip_field) {
    for (const auto& [name, member] : kClipFields) {
        if (clip_field != name) continue;
        PlayShot(this->*member, 1.0f);
        return;
    }
    // Reached only when no name matched; a known field without a clip has already returned
    // silently.
    engine::log::warning("SoundControl has no clip field " + clip_field);
}

void PlaySound(engine::AudioClipPtr SoundControl::*clip) {
    if (SoundControl* sound = SoundControl::instance.get()) sound->PlayShot(sound->*clip, 1.0f);
}
