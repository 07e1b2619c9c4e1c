#pragma once
// UpgradeButton: one button of the battle HUD's upgrade panel, showing the next level's value
// and either its coin price or, when the balance is short of it, a video face.
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/event.h"
#include "engine/ui/text.h"
#include "game/foundation/button_effect_logic.h"

struct UpgradeButton {
    engine::Ref<ButtonEffectLogic> btn;
    engine::Ref<engine::Text> txt_value;
    engine::Ref<engine::Text> txt_price;
    engine::Ref<engine::SceneObject> child_coin;
    engine::Ref<engine::SceneObject> child_video;

    // Shows the next level: "+" and its value, and the coin face with its price, or the video
    // face when the balance is below the price.
    void Set(int price, int value);

    // The click handler the upgrade panel installed on `btn`, replaced at each set-up.
    engine::ListenerHandle click_handler;

    ENGINE_DESCRIBED(UpgradeButton)
};
