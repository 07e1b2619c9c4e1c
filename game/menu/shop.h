#pragma once
// Shop: the menu's coin shop. Its first item pays coins[0] coins for a rewarded video.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "game/foundation/button_effect_logic.h"

class Shop : public engine::Component {
  public:
    // The item buttons; the first is the video item.
    std::vector<engine::Ref<ButtonEffectLogic>> btns_item;
    // Coins paid per item, in the order of btns_item.
    std::vector<int> coins;

    void on_start() override;

    ENGINE_DESCRIBED(Shop)

  private:
    void WatchVideo();
    // The video of item 0 was watched to its reward.
    static void PayVideoItem(int amount);
};
