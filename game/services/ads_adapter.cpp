#include "game/services/ads_adapter.h"

#include "engine/reflect/registry.h"

#include <utility>

ENGINE_REGISTER_COMPONENT(AdsAdapter, engine::Component) {}

namespace {

constexpr std::string_view kPlacementNames[] = {
    "btn_menu_shop",
    "btn_game_revive",
    "btn_game_complete_x2",
    "level_complete",
    "level_over_time",
    "level_fail",
    "on_train_btn_get_coin",
    "on_train_btn_upgrade_train_hp",
    "on_train_btn_upgrade_train_oil",
    "on_train_btn_upgrade_train_power",
    "on_train_btn_upgrade_train_rate",
    "on_train_btn_revive",
    "on_train_btn_get_coin_revive",
    "on_train_btn_get_coin_win",
    "on_train_btn_get_coin_gun_shop",
    "on_train_btn_continue_revive",
    "on_train_btn_continue_win",
    "do_not_interact",
};

}  // namespace

std::string_view AdsAdapter::PlacementName(where where) {
    return kPlacementNames[static_cast<int>(where)];
}

// The mediation adapter is not set up yet: nothing is ever ready, so interstitials show
// nothing and rewarded requests fail at once.
void AdsAdapter::ShowInterstitial(int, where) {}

void AdsAdapter::ShowRewardedVideo(Callback, Callback onFail, int, where) {
    if (onFail) onFail();
}

void AdsAdapter::HideBanner() {}

void AdsAdapter::RequestInterstitial(int level, where where) {
    if (AdsAdapter* ads = Instance.get()) ads->ShowInterstitial(level, where);
}

void AdsAdapter::RequestRewardedVideo(Callback onComplete, Callback onFail, int level,
                                      where where) {
    if (AdsAdapter* ads = Instance.get()) {
        ads->ShowRewardedVideo(std::move(onComplete), std::move(onFail), level, where);
    } else if (onFail) {
        onFail();
    }
}
