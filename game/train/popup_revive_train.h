#pragma once
// PopupReviveTrain: opened 3 s after the train dies; offers a revive for a video, then turns
// into the lose screen.
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/text.h"
#include "game/foundation/base_popup.h"

class PopupReviveTrain : public BasePopup<> {
  public:
    engine::Ref<engine::Text> txt_countdown;
    engine::Ref<engine::SceneObject> revive_obj;
    engine::Ref<engine::SceneObject> lose_obj;
    engine::Ref<engine::Transform> btn_continue;
    engine::Ref<engine::SceneObject> btn_coin_x;
    // The multiplier arrow's object.
    engine::Ref<engine::SceneObject> coin_arrow;
    engine::Ref<engine::Text> txt_coin_x;

    ENGINE_DESCRIBED(PopupReviveTrain)
};
