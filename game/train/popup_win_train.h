#pragma once
// PopupWinTrain: opened 3 s after the boss dies. It shows the coins the battle collected;
// its continue button pays them, unlocks the next level and loads it, and its coin
// multiplier pays them once more times the arrow's factor for a video.
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/foundation/base_popup.h"
#include "game/train/coin_arrow.h"

class PopupWinTrain : public BasePopup<> {
  public:
    engine::Ref<engine::Text> txt_coin;
    engine::Ref<engine::Text> txt_coin_x;
    engine::Ref<engine::Transform> btn_continue;
    engine::Ref<engine::SceneObject> btn_coin_x;
    engine::Ref<CoinArrow> coin_arrow;

    // A rewarded video; once watched, pays the collected coins times the arrow's factor.
    void GetXCoin();
    // Pays the collected coins, unlocks the next level and loads it.
    void Continue();

    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(PopupWinTrain)

  private:
    void ChangeXCoin();

    engine::Tween show_continue;
    engine::Tween first_coins;
};
