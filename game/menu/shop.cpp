/*
 * Pays coins for a watched video. A press on the first item button requests the video; its
 * completion shows a notice, saves the new balance and then calls SetCoin on the canvas. A missing
 * button or canvas makes the step concerned do nothing.
 */
#include "game/menu/shop.h"

#include <string>

#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"
#include "game/menu/canvas_controller.h"
#include "game/services/ads_adapter.h"

ENGINE_REGISTER_COMPONENT(Shop, engine::Component) {
    type.field("btns_item", &Shop::btns_item).field("coins", &Shop::coins);
}

namespace {

void Notify(const std::string& s) {
    if (CanvasController* canvas = CanvasController::instance.get()) canvas->Notify(s, true);
}

}  // namespace

void Shop::on_start() {
    if (btns_item.empty() || !btns_item.front()) return;
    btns_item.front()->click.add_listener([shop = engine::Ref<Shop>(this)] {
        if (shop) shop->WatchVideo();
    });
}

void Shop::WatchVideo() {
    // The reward is paid even if the menu has gone by the time the video ends: the player
    // watched it.
    const int amount = coins.empty() ? 0 : coins.front();
    // The amount is captured by value and PayVideoItem is static, so neither callback needs a live
    // Shop.
    AdsAdapter::RequestRewardedVideo([amount] { PayVideoItem(amount); },
                                     [] { Notify("Watch failed, try again!"); },
                                     PrefData::cur_level(), AdsAdapter::where::btn_menu_shop);
}

// With 120 coins saved and an amount of 50, 170 is saved before SetCoin is called.
void Shop::PayVideoItem(int amount) {
    Notify("+" + std::to_string(amount) + " coins");
    PrefData::cur_coin(PrefData::cur_coin() + amount);
    if (CanvasController* canvas = CanvasController::instance.get()) canvas->SetCoin();
}
