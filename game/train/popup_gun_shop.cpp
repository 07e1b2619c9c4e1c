/*
 * Fills the gun buttons once, then keeps their status texts in step with the saved guns and coins.
 * A button's position in `btn_guns` is the gun index used throughout: for its record, its entry in
 * `prices`, its ownership and the saved selection. on_create binds each button to PressGun, which
 * buys if necessary, saves the selection and has UpdateEquipStatus redraw all the statuses.
 * GetCoin adds coins through a video and leaves the statuses alone, since they don't depend on the
 * balance.
 */
#include "game/train/popup_gun_shop.h"

#include <string>
#include <string_view>
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "game/data/pref_data.h"
#include "game/services/ads_adapter.h"
#include "game/train/canvas_train.h"

ENGINE_REGISTER_COMPONENT(PopupGunShop, BasePopup<>) {
    type.field("gun_datas", &PopupGunShop::gun_datas)
        .field("btn_guns", &PopupGunShop::btn_guns)
        .field("txt_video_coin", &PopupGunShop::txt_video_coin)
        .field("select_color", &PopupGunShop::select_color)
        .field("equiped_color", &PopupGunShop::equiped_color)
        .field("price_color", &PopupGunShop::price_color);
    type.read_only("video_coin", &PopupGunShop::video_coin)
        .read_only("prices", &PopupGunShop::prices);
    type.operation("GetCoin", &PopupGunShop::GetCoin);
}

namespace {

// The text on a gun button's child `index`; null (with an error line) when the button's
// layout lacks it.
engine::Text* TextAt(ButtonEffectLogic& button, int index) {
    const auto& children = button.transform().children();
    engine::Text* text =
        static_cast<std::size_t>(index) < children.size()
            ? children[static_cast<std::size_t>(index)]->object().get_component<engine::Text>()
            : nullptr;
    // A missing text is logged and passed on as null. SetText and UpdateEquipStatus both accept
    // null, so one incomplete button doesn't stop the others from being filled.
    if (!text)
        engine::log::error("PopupGunShop: no text on child " + std::to_string(index) + " of " +
                           button.object().name());
    return text;
}

void SetText(engine::Text* text, std::string value) {
    if (text) text->text = std::move(value);
}

std::string_view DifferenceName(Difference difference) {
    for (const auto& [value, name] : engine::EnumNames<Difference>::values)
        if (value == difference) return name;
    // A value without a listed name gives an empty text.
    return {};
}

// "first - last" of a level list's values.
std::string Range(const std::vector<EquipmentLevelData>& levels) {
    if (levels.empty()) return {};
    // The ends are taken by position, not by size: values 3, 5, 8 give "3 - 8", and a single level
    // of 4 gives "4 - 4".
    return std::to_string(levels.front().value) + " - " + std::to_string(levels.back().value);
}

void Notify(const std::string& s) {
    if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->Notify(s, true);
}

}  // namespace

void PopupGunShop::on_create() {
    prices.clear();
    for (std::size_t i = 0; i < btn_guns.size(); ++i) {
        ButtonEffectLogic* button = btn_guns[i].get();
        if (!button) {
            // The empty entry keeps `prices` aligned with `btn_guns`; skipping it would put the
            // status of each later gun on the wrong button.
            prices.emplace_back();
            continue;
        }
        prices.emplace_back(TextAt(*button, 7));
        // A button without a record keeps its authored texts but still gets a status and a click
        // handler; PressGun checks for the record itself.
        if (i < gun_datas.size() && gun_datas[i]) {
            const GunData& gun = *gun_datas[i];
            SetText(TextAt(*button, 2), gun.name);
            SetText(TextAt(*button, 3), std::string(DifferenceName(gun.difference)));
            SetText(TextAt(*button, 4), Range(gun.rates) + "/s");
            SetText(TextAt(*button, 5), Range(gun.powers));
        }
        // The listener holds a reference to the shop rather than a bare `this`, so a click after
        // the shop is gone does nothing.
        button->click.add_listener(
            [shop = engine::Ref<PopupGunShop>(this), index = static_cast<int>(i)] {
                if (shop) shop->PressGun(index);
            });
    }
    // Has to follow the loop, because it writes to the texts collected in `prices`.
    UpdateEquipStatus();
    if (txt_video_coin) txt_video_coin->text = std::to_string(video_coin);
}

void PopupGunShop::on_enable() { world().time().set_time_scale(0.1f); }

// Closing sets normal speed outright instead of restoring the scale found on opening.
void PopupGunShop::on_disable() { world().time().set_time_scale(1.0f); }

void PopupGunShop::UpdateEquipStatus() {
    for (std::size_t i = 0; i < prices.size(); ++i) {
        engine::Text* status = prices[i].get();
        if (!status) continue;
        const int index = static_cast<int>(i);
        // Ownership is tested first, so a gun not owned shows its price even if its index is the
        // saved one. Without a record the price reads 0.
        if (!PrefData::CheckOwnedGun(index)) {
            const int price = i < gun_datas.size() && gun_datas[i] ? gun_datas[i]->unlock_price : 0;
            status->text = std::to_string(price);
            status->color = price_color;
        } else if (index == PrefData::cur_gun_train()) {
            status->text = "Equiped";
            status->color = equiped_color;
        } else {
            status->text = "Select";
            status->color = select_color;
        }
    }
}

void PopupGunShop::PressGun(int index) {
    // An owned gun skips the purchase and goes straight to being selected.
    if (!PrefData::CheckOwnedGun(index)) {
        const std::size_t i = static_cast<std::size_t>(index);
        if (i >= gun_datas.size() || !gun_datas[i]) {
            engine::log::error("PopupGunShop: no gun record for button " + std::to_string(index));
            return;
        }
        const int price = gun_datas[i]->unlock_price;
        // A balance equal to the price is enough: 500 coins buy a gun priced at 500 and leave 0,
        // while 499 are refused. The refusal returns before anything is saved.
        if (PrefData::cur_coin() < price) {
            engine::log::debug("not enough coin");
            Notify("Not enough coin");
            return;
        }
        engine::log::debug("buy gun " + std::to_string(index));
        Notify("Unlock new gun");
        PrefData::cur_coin(PrefData::cur_coin() - price);
        // The HUD is refreshed after the deduction so that it can show the new balance.
        if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->UpdateCoin();
        PrefData::SetOwnedGun(index);
    }
    // Reached both by owned guns and by one just bought, so a purchase also selects. Only the
    // saved index changes; the turret reads it in GunControl::on_start, and the gun mounted now
    // stays.
    PrefData::cur_gun_train(index);
    UpdateEquipStatus();
}

void PopupGunShop::GetCoin() {
    AdsAdapter::RequestRewardedVideo(
        [shop = engine::Ref<PopupGunShop>(this)] {
            // The coins are paid even if the shop is gone when the video ends; the fallback equals
            // the initial value of `video_coin`.
            const int coins = shop ? shop->video_coin : 500;
            PrefData::cur_coin(PrefData::cur_coin() + coins);
            engine::log::debug("get coin: " + std::to_string(coins));
            if (CanvasTrain* hud = CanvasTrain::instance.get()) hud->UpdateCoin();
            Notify("+" + std::to_string(coins) + " coin");
        },
        [] { Notify("Watch failed, try again!"); }, PrefData::cur_level(),
        AdsAdapter::where::on_train_btn_get_coin_gun_shop);
}
