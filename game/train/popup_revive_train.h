#pragma once
// PopupReviveTrain: opened 3 s after the train dies. For 10 s of game time it offers a revive
// for a rewarded video, then turns into the lose screen, whose continue button restarts the
// level. Its coin multiplier pays the battle's coins times the arrow's factor for a video.
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/sequence/sequence.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/foundation/base_popup.h"
#include "game/train/coin_arrow.h"

class PopupReviveTrain : public BasePopup<> {
  public:
    engine::Ref<engine::Text> txt_countdown;
    engine::Ref<engine::SceneObject> revive_obj;
    engine::Ref<engine::SceneObject> lose_obj;
    engine::Ref<engine::Transform> btn_continue;
    engine::Ref<engine::SceneObject> btn_coin_x;
    engine::Ref<CoinArrow> coin_arrow;
    engine::Ref<engine::Text> txt_coin_x;

    // A rewarded video; once watched, the train comes back and the popup closes.
    void Revive();
    // A rewarded video; once watched, pays the collected coins times the arrow's factor.
    void GetXCoin();
    // An interstitial, then the level starts over.
    void Continue();

    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(PopupReviveTrain)

  private:
    void ChangeXCoin();
    engine::Sequence Countdown();

    // The pending appearances of the continue button and of the first coin text.
    engine::Tween show_continue;
    engine::Tween first_coin_x;
};
