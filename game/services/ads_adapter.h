#pragma once
// AdsAdapter: the one place through which the game asks for advertisements. Gameplay calls
// ShowInterstitial at natural breaks and ShowRewardedVideo behind every reward button, with
// the placement of the request; the facade gates, counts and reports them.
//
// The first facade created lives for the whole run under a persistent root (its parent); a
// later one removes its own object at once. In a release build it switches the log off for
// good. It starts the mediation adapter once the player has answered the consent popup (at
// once when that was done on an earlier run), loads an app-open ad and shows it whenever the
// application comes back to the foreground.
//
// Interstitials are never requested while the saved level index is 0. Every interstitial
// request past that gate and every completed rewarded video is counted in "ads_count" and
// reported as analytics events, with the level as key and value.
//
// Callers reach the live facade through Instance. A scene without a facade (a test scene)
// has no ads: use the static Request* forms, which fail a rewarded request at once there.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/app_open_ads.h"
#include "engine/reflect/described.h"
#include "engine/reflect/registry.h"
#include "game/services/vorlo_mediation_adapter.h"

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
    // The app-open ad unit, in the service's publisher-and-unit form (a build setting).
    static constexpr const char* kAppOpenAdUnitId = MORVATH_APP_OPEN_AD_UNIT;

    // The consent popup's canvas, instantiated while consent has not been given.
    engine::Ref<engine::SceneObject> canvas_GDPR;

    // `level` is only reported; callers pass the current level number.
    void ShowInterstitial(int level, where where);
    // At most one of the callbacks runs, later on the main thread (or inside the call when
    // nothing can be shown). Either may be empty.
    void ShowRewardedVideo(Callback onComplete, Callback onFail, int level, where where);
    void HideBanner();

    // One analytics event with one text parameter, to the attribution SDK (unless it is
    // stopped) and, once the messaging has started, to the analytics SDK.
    static void LogAFAndFB(const std::string& eventName, const std::string& key,
                           const std::string& value);

    // Ads counted on this install, under "ads_count": read and written through the store.
    static int adscount();
    static void adscount(int value);

    // Start-up, run once by the facade itself when it is created.
    void Init();

    void on_create() override;
    void on_start() override;

    // Through the live facade; without one, an interstitial is skipped and a rewarded
    // request calls onFail at once.
    static void RequestInterstitial(int level, where where);
    static void RequestRewardedVideo(Callback onComplete, Callback onFail, int level, where where);

    // The placement's name as analytics events write it.
    static std::string_view PlacementName(where where);

    ENGINE_DESCRIBED(AdsAdapter)

  private:
    // Counts one ad and sends its events; `event` is the interstitial or rewarded name form.
    static void Count(const char* event, int level, where where);
    void OnAppStateChanged(engine::AppState state);

    engine::Ref<VORLOMediation::VORLOMediation_Adapter> adapter;
};
