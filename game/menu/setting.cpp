/*
 * Keeps the two audio switches in step with the saved flags. At start it finds each switch's
 * picture, draws the current state and then listens for presses. A press flips the flag in
 * PrefData first and then runs the matching SetSound or SetMusic, which reads it again.
 */
#include "game/menu/setting.h"

#include "engine/core/transform.h"
#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"
#include "game/foundation/sound_control.h"

ENGINE_REGISTER_COMPONENT(Setting, engine::Component) {
    type.field("btn_sound", &Setting::btn_sound)
        .field("btn_music", &Setting::btn_music)
        .field("On", &Setting::On)
        .field("Off", &Setting::Off);
    type.read_only("sound", &Setting::sound).read_only("music", &Setting::music);
}

namespace {

// Yields an empty reference for an unset button or one without children, and ShowSwitch then skips
// the drawing.
engine::Ref<engine::Image> FirstChildImage(const engine::Ref<ButtonEffectLogic>& button) {
    if (!button) return {};
    const auto& children = button->transform().children();
    if (children.empty()) return {};
    return children.front()->object().get_component<engine::Image>();
}

// The sprite is assigned before SetNativeSize, so that the call works on the new picture.
void ShowSwitch(const engine::Ref<engine::Image>& picture, const engine::Sprite* sprite) {
    if (!picture) return;
    picture->sprite = sprite;
    picture->SetNativeSize();
}

}  // namespace

void Setting::on_start() {
    // The pictures must be found before SetSound and SetMusic run, or the first drawing would be
    // skipped.
    sound = FirstChildImage(btn_sound);
    music = FirstChildImage(btn_music);
    SetSound();
    SetMusic();
    auto self = engine::Ref<Setting>(this);
    if (btn_sound)
        btn_sound->click.add_listener([self] {
            if (!self) return;
            PrefData::sound_enable(!PrefData::sound_enable());
            self->SetSound();
        });
    if (btn_music)
        btn_music->click.add_listener([self] {
            if (!self) return;
            PrefData::music_enable(!PrefData::music_enable());
            self->SetMusic();
        });
}

void Setting::SetSound() {
    ShowSwitch(sound, PrefData::sound_enable() ? On : Off);
    if (SoundControl* audio = SoundControl::instance.get()) audio->ChangeSoundVolume();
}

void Setting::SetMusic() {
    ShowSwitch(music, PrefData::music_enable() ? On : Off);
    if (SoundControl* audio = SoundControl::instance.get()) audio->ChangeMusicVolume();
}
