#pragma once
// Setting: the sound and music switches. Each press flips the saved flag, swaps the switch's
// picture and applies the flag to the audio service at once.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/foundation/button_effect_logic.h"

class Setting : public engine::Component {
  public:
    engine::Ref<ButtonEffectLogic> btn_sound;
    engine::Ref<ButtonEffectLogic> btn_music;
    const engine::Sprite* On = nullptr;
    const engine::Sprite* Off = nullptr;

    void on_start() override;

    ENGINE_DESCRIBED(Setting)

  private:
    void SetSound();
    void SetMusic();

    // The switches' pictures: the images on their first children.
    engine::Ref<engine::Image> sound;
    engine::Ref<engine::Image> music;
};
