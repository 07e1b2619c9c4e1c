#pragma once
// PopupWinTrain: opened 3 s after the boss dies; shows the coins the battle collected.
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/text.h"
#include "game/foundation/base_popup.h"

class PopupWinTrain : public BasePopup<> {
  public:
    engine::Ref<engine::Text> txt_coin;
    engine::Ref<engine::Text> txt_coin_x;
    engine::Ref<engine::Transform> btn_continue;
    engine::Ref<engine::SceneObject> btn_coin_x;
    // The multiplier arrow's object.
    engine::Ref<engine::SceneObject> coin_arrow;

    ENGINE_DESCRIBED(PopupWinTrain)
};
