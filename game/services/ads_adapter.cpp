/*
 * Starts the ad services, passes ad requests to the mediation adapter and reports them as events.
 * on_create settles which instance is live and runs Init, which creates the adapter and either
 * sets it up at once or leaves that to the consent popup; on_start then takes care of app-open
 * ads. The static request functions forward to the live instance. Count raises the stored total
 * before it sends the events through LogAFAndFB.
 */
#include "game/services/ads_adapter.h"

#include <fmt/format.h>
#include <exception>
#include <utility>
#include "engine/reflect/registry.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/build.h"
#include "engine/platform/platform.h"
#include "engine/scene/instantiate.h"
#include "engine/store/store.h"
#include "game/data/pref_data.h"
#include "game/services/lunor_remote.h"
#include "game/services/popup_gdpr.h"

ENGINE_REGISTER_COMPONENT(AdsAdapter, engine::Component) {
    type.field("canvas_GDPR", &AdsAdapter::canvas_GDPR);
    type.read_only("adapter", &AdsAdapter::adapter);
    type.property<int>("adscount", [](const AdsAdapter&) { return AdsAdapter::adscount(); });
}

namespace {

// Indexed by the numeric value of `where`, so the order must match the enum: level_fail is 5 and
// reads entry 5. A new placement needs the same position in both.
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

constexpr const char* kStartingSdk = "AdsAdapter: starting the advertising SDK";

}  // namespace

std::string_view AdsAdapter::PlacementName(where where) {
    return kPlacementNames[static_cast<int>(where)];
}

int AdsAdapter::adscount() { return engine::Store::current().get_int("ads_count", 0); }

void AdsAdapter::adscount(int value) { engine::Store::current().set_int("ads_count", value); }

// ---- start-up ----------------------------------------------------------------------------

void AdsAdapter::on_create() {
    // destroy_immediate removes the object this component sits on, so the method returns without
    // touching its members again.
    if (Instance && Instance.get() != this) {
        world().destroy_immediate(object());
        return;
    }
    Instance = this;
    if (engine::Transform* parent = transform().parent()) parent->object().set_persistent(true);
    // This comes before Init, so outside debug builds Init's own messages are already switched
    // off.
    if (!engine::build::is_debug_build()) engine::log::set_enabled(false);
    Init();
}

void AdsAdapter::Init() {
    engine::Platform::current().attribution.start_ad_revenue({});
    engine::SceneObject& holder = world().create_object("adapter", &transform());
    adapter = &holder.add_component<VORLOMediation::VORLOMediation_IS_Adapter>();
    if (PopupGDPR::rate_gdpr()) {
        engine::log::debug(kStartingSdk);
        adapter->Setup(true);
        return;
    }
    // On the two error paths below the adapter exists, but Setup is not called on it.
    if (!canvas_GDPR) {
        engine::log::error("AdsAdapter: no consent canvas is set; ads stay off for this run");
        return;
    }
    engine::SceneObject& canvas = engine::instantiate(*canvas_GDPR);
    canvas.set_active(true);
    PopupGDPR* popup = canvas.get_component_in_children<PopupGDPR>(true);
    if (!popup) {
        engine::log::error("AdsAdapter: the consent canvas " + canvas.name() +
                           " has no PopupGDPR; ads stay off for this run");
        return;
    }
    // The popup's existing handler is moved into the new one and runs first, so that replacing
    // onComplete does not lose it. The adapter reference is copied into the closure and checked
    // when the answer comes.
    popup->onComplete = [before = std::move(popup->onComplete), target = adapter]() {
        if (before) before();
        engine::log::debug(kStartingSdk);
        if (target) target->Setup(true);
    };
}

void AdsAdapter::on_start() {
    engine::AppOpenAds& app_open = engine::Platform::current().app_open_ads;
    app_open.load(kAppOpenAdUnitId);
    app_open.state_changed.subscribe(*this,
                                     [this](engine::AppState state) { OnAppStateChanged(state); });
}

void AdsAdapter::OnAppStateChanged(engine::AppState state) {
    engine::log::debug(std::string("App State is ") + engine::app_state_name(state));
    if (state == engine::AppState::Foreground)
        engine::Platform::current().app_open_ads.show_if_available();
}

// ---- requests ----------------------------------------------------------------------------

void AdsAdapter::ShowInterstitial(int level, where where) {
    // The gate reads the saved level, not the `level` argument, which only goes into the reports.
    if (PrefData::cur_level() < 1) return;
    if (adapter) adapter->ShowInterstitial();
    Count("level {0} int at {1}", level, where);
}

void AdsAdapter::ShowRewardedVideo(Callback onComplete, Callback onFail, int level, where where) {
    // The reward callback is wrapped so that counting follows the reward; onFail is passed on as
    // it is, so a failed video is not counted.
    Callback complete = [onComplete = std::move(onComplete), level, where] {
        if (onComplete) onComplete();
        Count("level {0} rw at {1}", level, where);
    };
    if (adapter)
        adapter->ShowRewardedAd(std::move(complete), std::move(onFail));
    else if (onFail)
        onFail();
}

void AdsAdapter::HideBanner() {
    if (adapter) adapter->HideBanner();
}

// For the first counted ad, an interstitial for level 3 at level_fail, the total becomes 1 and the
// events are "unique_user", "level 3 int at level_fail" and "ads_count 1 at level 3 at
// level_fail", each with "3" as key and value.
void AdsAdapter::Count(const char* event, int level, where where) {
    const int count = adscount() + 1;
    adscount(count);
    const std::string lv = std::to_string(level);
    const std::string_view name = PlacementName(where);
    if (count == 1) LogAFAndFB("unique_user", lv, lv);
    // The pattern arrives as a parameter, so fmt::runtime is needed to use it as a format string;
    // {0} is the level and {1} the placement name.
    LogAFAndFB(fmt::format(fmt::runtime(event), level, name), lv, lv);
    LogAFAndFB(fmt::format("ads_count {0} at level {1} at {2}", count, level, name), lv, lv);
}

void AdsAdapter::LogAFAndFB(const std::string& eventName, const std::string& key,
                            const std::string& value) {
    // Both sends share one try block: a standard exception from the first skips the second, is
    // logged and does not reach the ad flow.
    try {
        engine::Platform& platform = engine::Platform::current();
        if (!platform.attribution.is_stopped())
            platform.attribution.send_event(eventName, {{key, value}});
        if (LunorRemote::initialized) platform.analytics.log_event(eventName, key, value);
    } catch (const std::exception& e) {
        engine::log::error(std::string("LogAFAndFB: ") + e.what());
    }
}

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
