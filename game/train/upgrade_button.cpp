/*
 * Fills one upgrade button from the coin balance, writing the value in either case and switching
 * the coin and video faces oppositely.
 */
#include "game/train/upgrade_button.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"

ENGINE_REGISTER_RECORD(UpgradeButton) {
    type.field("btn", &UpgradeButton::btn)
        .field("txt_value", &UpgradeButton::txt_value)
        .field("txt_price", &UpgradeButton::txt_price)
        .field("child_coin", &UpgradeButton::child_coin)
        .field("child_video", &UpgradeButton::child_video);
}

void UpgradeButton::Set(int price, int value) {
    if (txt_value) txt_value->text = "+" + std::to_string(value);
    // A balance equal to the price is enough: with 100 coins a price of 100 shows the coin face,
    // 101 the video. Call Set again when the balance changes.
    const bool short_of_coins = PrefData::cur_coin() < price;
    if (child_coin) child_coin->set_active(!short_of_coins);
    if (child_video) child_video->set_active(short_of_coins);
    // Short of coins, the hidden price keeps its last value.
    if (!short_of_coins && txt_price) txt_price->text = std::to_string(price);
}
