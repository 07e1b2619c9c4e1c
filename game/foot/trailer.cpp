/*
 * Plays the first-start film or skips it, depending on a saved flag. on_start reads the flag: once
 * it is set, control goes straight to StartGame; otherwise the normal start is hidden and the
 * film's animation calls the registered operations in its own time. Both music operations share
 * one source on SoundControl, so one track replaces the other.
 */
#include "game/foot/trailer.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "game/data/pref_data.h"
#include "game/foundation/sound_control.h"

ENGINE_REGISTER_COMPONENT(Trailer, engine::Component) {
    type.field("obj_start", &Trailer::obj_start)
        .field("party", &Trailer::party)
        .field("music", &Trailer::music);
    type.operation("StartGame", &Trailer::StartGame)
        .operation("PlayMusicParty", &Trailer::PlayMusicParty)
        .operation("PlayMusicMain", &Trailer::PlayMusicMain)
        .operation("TrainDead", &Trailer::TrainDead)
        .operation("BodyFail", &Trailer::BodyFail);
}

namespace {

void SetActive(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool value) {
    for (const auto& object : objects)
        if (object) object->set_active(value);
}

void PlayMusic(const engine::AudioClipPtr& clip) {
    SoundControl* sound = SoundControl::instance.get();
    if (!sound || !sound->music_source) return;
    sound->music_source->set_clip(clip);
    sound->music_source->play();
}

}  // namespace

void Trailer::on_start() {
    // Without an argument start_game() reads the flag; with one, as below, it writes it.
    if (PrefData::start_game()) {
        StartGame();
        return;
    }
    SetActive(obj_start, false);
    // Saved before the film plays, so that it never plays again, even when cut short.
    PrefData::start_game(true);
}

void Trailer::StartGame() {
    SetActive(obj_start, true);
    // Turns off the object this component sits on, in the skipped case too.
    object().set_active(false);
}

void Trailer::PlayMusicParty() { PlayMusic(party); }

void Trailer::PlayMusicMain() { PlayMusic(music); }

void Trailer::TrainDead() { PlaySound(&SoundControl::train_dead); }

void Trailer::BodyFail() { PlaySound(&SoundControl::body_fail); }
