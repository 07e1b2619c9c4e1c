/*
 * Computes and pays the multiplied boss coins for the popups and delays their continue button. The
 * text and the payment both take the arrow's factor and CollectedCoins, but the payment reads them
 * again when the video ends. The callbacks may run after their objects are gone, so they hold
 * references and check them before use.
 */
#include "game/train/popup_coin_x.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "game/data/pref_data.h"
#include "game/train/boss.h"
#include "game/train/canvas_train.h"

namespace popup_coin_x {

int CollectedCoins() {
    const Boss* boss = Boss::instance.get();
    return boss ? boss->coin_collected : 0;
}

void ShowMultiplied(const engine::Ref<engine::Text>& text, const engine::Ref<CoinArrow>& arrow) {
    // Without an arrow the coins count once. A factor of 3 and 120 collected coins give "+360".
    const int factor = arrow ? arrow->factor : 1;
    if (text) text->text = "+" + std::to_string(factor * CollectedCoins());
}

void RequestMultiplied(const engine::Ref<CoinArrow>& arrow, AdsAdapter::where placement) {
    // What the video is for, should it end after the popup and its battle are gone.
    const int factor_asked = arrow ? arrow->factor : 1;
    const int collected_asked = CollectedCoins();
    AdsAdapter::RequestRewardedVideo(
        [arrow, factor_asked, collected_asked] {
            // The factor under the arrow now, at the end of the video.
            const int factor = arrow ? arrow->factor : factor_asked;
            const int coins = factor * (Boss::instance ? CollectedCoins() : collected_asked);
            // The balance is updated before the HUD is looked up, so the coins are paid even when
            // there is no HUD to show them.
            PrefData::cur_coin(PrefData::cur_coin() + coins);
            if (CanvasTrain* hud = CanvasTrain::instance.get()) {
                hud->UpdateCoin();
                hud->Notify("+" + std::to_string(coins) + " coin", true);
            }
        },
        [] {
            if (CanvasTrain* hud = CanvasTrain::instance.get())
                hud->Notify("Watch failed, try again!", true);
        },
        PrefData::cur_level(), placement);
}

engine::Tween ShowLater(engine::Component& owner, const engine::Ref<engine::Transform>& button) {
    // The empty tween tells the caller that nothing was scheduled.
    if (!button) return {};
    button->object().set_active(false);
    return engine::delay_call(
               owner, 5.0f,
               [button] {
                   if (!button) return;
                   // The scale goes to zero before the button is activated, so it isn't seen at
                   // full size before it grows. Real time keeps both the wait and the growth
                   // independent of the world's time scale.
                   button->set_local_scale(engine::Vec3(0.0f));
                   button->object().set_active(true);
                   engine::tween_local_scale(*button, engine::Vec3(1.0f), 1.0f).set_real_time();
               })
        .set_real_time();
}

}  // namespace popup_coin_x
