#pragma once
// AdsAdapter: the one place through which the game asks for advertisements. Gameplay calls
// ShowInterstitial at natural breaks and ShowRewardedVideo behind every reward button, with
// the placement of the request; the facade gates, counts and reports them.
//
// Callers reach the live facade through Instance. A scene without a facade (a test scene)
// has no ads: use the static Request* forms, which fail a rewarded request at once there.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"

class AdsAdapter : public engine::Component {
  public:
    // The placement of a request; its name is written into analytics event names.
    enum class where {
        btn_menu_shop = 0,
        btn_game_revive = 1,
        btn_game_complete_x2 = 2,
        level_complete = 3,
        level_over_time = 4,
        level_fail = 5,
        on_train_btn_get_coin = 6,
        on_train_btn_upgrade_train_hp = 7,
        on_train_btn_upgrade_train_oil = 8,
        on_train_btn_upgrade_train_power = 9,
        on_train_btn_upgrade_train_rate = 10,
        on_train_btn_revive = 11,
        on_train_btn_get_coin_revive = 12,
        on_train_btn_get_coin_win = 13,
        on_train_btn_get_coin_gun_shop = 14,
        on_train_btn_continue_revive = 15,
        on_train_btn_continue_win = 16,
        do_not_interact = 17,
    };
    using Callback = std::function<void()>;

    static inline engine::Ref<AdsAdapter> Instance;

    // `level` is only reported; callers pass the current level number.
    void ShowInterstitial(int level, where where);
    // At most one of the callbacks runs, later on the main thread (or inside the call when
    // nothing can be shown). Either may be empty.
    void ShowRewardedVideo(Callback onComplete, Callback onFail, int level, where where);
    void HideBanner();

    // Through the live facade; without one, an interstitial is skipped and a rewarded
    // request calls onFail at once.
    static void RequestInterstitial(int level, where where);
    static void RequestRewardedVideo(Callback onComplete, Callback onFail, int level, where where);

    // The placement's name as analytics events write it.
    static std::string_view PlacementName(where where);

    ENGINE_DESCRIBED(AdsAdapter)
};
