/*
 * Connects the advertising SDK to the game: Setup configures the SDK, subscribes a handler to each
 * event it uses, then initialises it and asks for the first banner and interstitial. From there
 * the events drive the work, updating the statuses, asking for the next ad and settling the
 * rewarded request. ShowRewardedAd stores a pair of callbacks, and Complete or Fail later uses one
 * and clears both. `interIsRewardBackup` tells the interstitial handlers that the ad they hear
 * about stands in for a rewarded video.
 */
#include "game/services/vorlo_mediation_adapter.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace VORLOMediation {

ENGINE_REGISTER_COMPONENT(VORLOMediation_Adapter, engine::Component) {
    type.read_only("banner_status", &VORLOMediation_Adapter::banner_status)
        .read_only("inter_status", &VORLOMediation_Adapter::inter_status)
        .read_only("reward_status", &VORLOMediation_Adapter::reward_status)
        .read_only("isInterBackupForReward", &VORLOMediation_Adapter::isInterBackupForReward);
}

ENGINE_REGISTER_COMPONENT(VORLOMediation_IS_Adapter, VORLOMediation_Adapter) {
    type.read_only("interIsRewardBackup", &VORLOMediation_IS_Adapter::interIsRewardBackup);
    type.property<bool>("has_pending_reward",
                        [](const VORLOMediation_IS_Adapter& a) { return a.has_pending_reward(); });
}

namespace {

engine::AdsSdk& sdk() { return engine::Platform::current().ads; }

void debug(std::string_view text) {
    engine::log::debug(std::string(VORLOMediation_IS_Adapter::kLogTag) + " " + std::string(text));
}

void got(std::string_view handler, std::string_view details = {}) {
    debug(std::string("I got ") + std::string(handler) + std::string(details));
}

// Builds the tail of an error message. The caller passes the text before the code because the
// handlers word it differently: with ", code: ", code 7 and description "x" the result is ", code:
// 7, description : x".
std::string error_details(const engine::AdError& e, const char* code_separator) {
    return fmt::format("{}{}, description : {}", code_separator, e.code, e.description);
}

}  // namespace

// The order matters: options are set and handlers subscribed before init, so that events raised
// during initialisation or by the first loads are not missed.
void VORLOMediation_IS_Adapter::Setup(bool isInterBackupForReward) {
    engine::AdsSdk& ads = sdk();
    ads.set_metadata("is_child_directed", "false");
    ads.should_track_network_state(true);
    this->isInterBackupForReward = isInterBackupForReward;
    ads.set_client_side_callbacks(true);
    debug("advertiser id: " + ads.advertiser_id());
    debug("validating the integration");
    ads.validate_integration();
    debug("engine version: " + ads.engine_version());

    // Subscribes one member function to one event. The lambda is generic because the events differ
    // in their arguments, from none to an error, a placement or a flag, and it passes on whatever
    // arrives.
    auto on = [this](auto& event, auto handler) {
        event.subscribe(*this, [this, handler](const auto&... args) { (this->*handler)(args...); });
    };
    on(ads.banner_loaded, &VORLOMediation_IS_Adapter::BannerAdLoadedEvent);
    on(ads.banner_load_failed, &VORLOMediation_IS_Adapter::BannerAdLoadFailedEvent);
    on(ads.banner_clicked, &VORLOMediation_IS_Adapter::BannerAdClickedEvent);
    on(ads.banner_screen_presented, &VORLOMediation_IS_Adapter::BannerAdScreenPresentedEvent);
    on(ads.banner_screen_dismissed, &VORLOMediation_IS_Adapter::BannerAdScreenDismissedEvent);
    on(ads.banner_left_application, &VORLOMediation_IS_Adapter::BannerAdLeftApplicationEvent);
    on(ads.interstitial_ready, &VORLOMediation_IS_Adapter::InterstitialAdReadyEvent);
    on(ads.interstitial_load_failed, &VORLOMediation_IS_Adapter::InterstitialAdLoadFailedEvent);
    on(ads.interstitial_show_succeeded,
       &VORLOMediation_IS_Adapter::InterstitialAdShowSucceededEvent);
    on(ads.interstitial_show_failed, &VORLOMediation_IS_Adapter::InterstitialAdShowFailedEvent);
    on(ads.interstitial_clicked, &VORLOMediation_IS_Adapter::InterstitialAdClickedEvent);
    on(ads.interstitial_opened, &VORLOMediation_IS_Adapter::InterstitialAdOpenedEvent);
    on(ads.interstitial_closed, &VORLOMediation_IS_Adapter::InterstitialAdClosedEvent);
    on(ads.rewarded_availability_changed,
       &VORLOMediation_IS_Adapter::RewardedVideoAvailabilityChangedEvent);
    on(ads.rewarded_opened, &VORLOMediation_IS_Adapter::RewardedVideoAdOpenedEvent);
    on(ads.rewarded_closed, &VORLOMediation_IS_Adapter::RewardedVideoAdClosedEvent);
    on(ads.rewarded_started, &VORLOMediation_IS_Adapter::RewardedVideoAdStartedEvent);
    on(ads.rewarded_ended, &VORLOMediation_IS_Adapter::RewardedVideoAdEndedEvent);
    on(ads.rewarded, &VORLOMediation_IS_Adapter::RewardedVideoAdRewardedEvent);
    on(ads.rewarded_show_failed, &VORLOMediation_IS_Adapter::RewardedVideoAdShowFailedEvent);
    on(ads.rewarded_clicked, &VORLOMediation_IS_Adapter::RewardedVideoAdClickedEvent);
    on(ads.impression_success, &VORLOMediation_IS_Adapter::ImpressionSuccessEvent);
    on(ads.impression_data_ready, &VORLOMediation_IS_Adapter::ImpressionDataReadyEvent);

    debug("initialising the advertising SDK");
    ads.init(appKey);
    // A banner and an interstitial are asked for explicitly. No rewarded video is, as this class
    // just listens for its availability.
    ads.load_banner();
    LoadInterstitialButtonClicked();
}

// Asks for an interstitial and marks it as loading. Setup calls it first, and the interstitial
// handlers call it again after a failed load, a show, a failed show and a close, so the next ad is
// under way early.
void VORLOMediation_IS_Adapter::LoadInterstitialButtonClicked() {
    debug("LoadInterstitialButtonClicked");
    sdk().load_interstitial();
    inter_status = ads_status::loading;
}

// With nothing ready this writes a log line and does nothing else: no callback runs and no load
// starts. A caller that needs an outcome has to test readiness first, as ShowRewardedAd does.
void VORLOMediation_IS_Adapter::ShowInterstitial() {
    debug("ShowInterstitialButtonClicked");
    if (sdk().is_interstitial_ready())
        sdk().show_interstitial();
    else
        debug("no interstitial is ready");
}

// Tries a rewarded video, then an interstitial if Setup allowed that, and otherwise fails at once.
// When an ad is shown, the callbacks wait for its events; with nothing to show, onFail runs before
// this method returns.
void VORLOMediation_IS_Adapter::ShowRewardedAd(Callback onComplete, Callback onFail) {
    onVideoComplete = std::move(onComplete);
    onVideoFail = std::move(onFail);
    debug("ShowRewardedVideoButtonClicked");
    if (sdk().is_rewarded_video_available()) {
        sdk().show_rewarded_video();
        return;
    }
    if (isInterBackupForReward && sdk().is_interstitial_ready()) {
        // Set before the show, so that an event raised while showing already finds the flag and
        // settles the reward.
        interIsRewardBackup = true;
        ShowInterstitial();
    } else {
        Fail();
    }
    // Reached whether a backup interstitial was shown or the request failed; the message speaks of
    // the rewarded video alone.
    debug("no rewarded video is available");
}

void VORLOMediation_IS_Adapter::HideBanner() { sdk().hide_banner(); }

void VORLOMediation_IS_Adapter::on_application_pause(bool paused) {
    debug(std::string("application paused: ") + (paused ? "True" : "False"));
    sdk().on_application_pause(paused);
}

// Reports success at most once per request. The callback is moved out and both members are cleared
// before it runs, so a callback that asks for another video can store a new pair without having it
// wiped afterwards. With nothing pending, the call does nothing.
void VORLOMediation_IS_Adapter::Complete() {
    Callback complete = std::move(onVideoComplete);
    onVideoComplete = nullptr;
    onVideoFail = nullptr;
    if (complete) complete();
}

// The counterpart of Complete, with the same order: clear both members first, then call. After
// either of them a late event for the same request finds nothing to run.
void VORLOMediation_IS_Adapter::Fail() {
    Callback fail = std::move(onVideoFail);
    onVideoComplete = nullptr;
    onVideoFail = nullptr;
    if (fail) fail();
}

// ---- SDK events ------------------------------------------------------------------------

void VORLOMediation_IS_Adapter::BannerAdLoadedEvent() {
    got("BannerAdLoadedEvent");
    banner_status = ads_status::loaded;
}

void VORLOMediation_IS_Adapter::BannerAdLoadFailedEvent(const engine::AdError& error) {
    got("BannerAdLoadFailedEvent", error_details(error, ", code: "));
    banner_status = ads_status::load_failed;
    // Asks again straight away; the status stays load_failed until a load succeeds or another
    // banner event changes it.
    sdk().load_banner();
}

void VORLOMediation_IS_Adapter::BannerAdClickedEvent() { got("BannerAdClickedEvent"); }

void VORLOMediation_IS_Adapter::BannerAdScreenPresentedEvent() {
    got("BannerAdScreenPresentedEvent");
    banner_status = ads_status::showing;
}

void VORLOMediation_IS_Adapter::BannerAdScreenDismissedEvent() {
    got("BannerAdScreenDismissedEvent");
    banner_status = ads_status::hide;
}

void VORLOMediation_IS_Adapter::BannerAdLeftApplicationEvent() {
    got("BannerAdLeftApplicationEvent");
}

void VORLOMediation_IS_Adapter::InterstitialAdReadyEvent() {
    got("InterstitialAdReadyEvent");
    inter_status = ads_status::loaded;
}

void VORLOMediation_IS_Adapter::InterstitialAdLoadFailedEvent(const engine::AdError& error) {
    got("InterstitialAdLoadFailedEvent", error_details(error, ", code: "));
    inter_status = ads_status::not_ready;
    // This sets the status to loading again, so not_ready lasts only until the new request has
    // been made.
    LoadInterstitialButtonClicked();
}

void VORLOMediation_IS_Adapter::InterstitialAdShowSucceededEvent() {
    got("InterstitialAdShowSucceededEvent");
    // The next interstitial is requested while this one is still on screen. The reward, if this ad
    // is a backup, waits for the close event.
    LoadInterstitialButtonClicked();
}

void VORLOMediation_IS_Adapter::InterstitialAdShowFailedEvent(const engine::AdError& error) {
    got("InterstitialAdShowFailedEvent", error_details(error, ", code :  "));
    // The replacement is requested before the reward is settled, so the game's callback runs with
    // a load already asked for.
    LoadInterstitialButtonClicked();
    if (interIsRewardBackup) {
        // Cleared before Fail, because the callback may start another rewarded request that sets
        // the flag anew; clearing it afterwards would lose that.
        interIsRewardBackup = false;
        Fail();
    }
}

void VORLOMediation_IS_Adapter::InterstitialAdClickedEvent() { got("InterstitialAdClickedEvent"); }

void VORLOMediation_IS_Adapter::InterstitialAdOpenedEvent() { got("InterstitialAdOpenedEvent"); }

void VORLOMediation_IS_Adapter::InterstitialAdClosedEvent() {
    got("InterstitialAdClosedEvent");
    LoadInterstitialButtonClicked();
    // Closing a backup interstitial counts as having earned the reward. An ordinary interstitial
    // has the flag unset and ends with the reload above.
    if (interIsRewardBackup) {
        interIsRewardBackup = false;
        Complete();
    }
}

void VORLOMediation_IS_Adapter::RewardedVideoAvailabilityChangedEvent(bool available) {
    got("RewardedVideoAvailabilityChangedEvent", available ? ", value = True" : ", value = False");
    // Unavailable is shown as loading rather than as a failure, since this event carries no error,
    // only a yes or no.
    reward_status = available ? ads_status::loaded : ads_status::loading;
}

void VORLOMediation_IS_Adapter::RewardedVideoAdOpenedEvent() { got("RewardedVideoAdOpenedEvent"); }

void VORLOMediation_IS_Adapter::RewardedVideoAdClosedEvent() { got("RewardedVideoAdClosedEvent"); }

void VORLOMediation_IS_Adapter::RewardedVideoAdStartedEvent() {
    got("RewardedVideoAdStartedEvent");
}

void VORLOMediation_IS_Adapter::RewardedVideoAdEndedEvent() { got("RewardedVideoAdEndedEvent"); }

void VORLOMediation_IS_Adapter::RewardedVideoAdRewardedEvent(const engine::AdPlacement& placement) {
    got("RewardedVideoAdRewardedEvent",
        fmt::format(", amount = {} name = {}", placement.reward_amount, placement.reward_name));
    // The reward event itself settles the request; the ended and closed handlers only log.
    Complete();
}

void VORLOMediation_IS_Adapter::RewardedVideoAdShowFailedEvent(const engine::AdError& error) {
    got("RewardedVideoAdShowFailedEvent", error_details(error, ", code :  "));
    // Ends the request with onFail. The backup interstitial is not tried here, as that choice
    // belongs to ShowRewardedAd before anything is shown.
    Fail();
}

void VORLOMediation_IS_Adapter::RewardedVideoAdClickedEvent(const engine::AdPlacement& placement) {
    got("RewardedVideoAdClickedEvent", ", name = " + placement.reward_name);
}

// Turns an impression into a revenue record for the attribution SDK. Each impression gives one
// record, even when the network supplies no revenue figure.
void VORLOMediation_IS_Adapter::ImpressionSuccessEvent(const engine::ImpressionData& data) {
    engine::log::debug(std::string(kLogTag) +
                       "  ImpressionSuccessEvent impressionData = " + data.text());
    // A missing figure becomes 0.0, so the record and its "value" parameter always hold a number.
    const double revenue = data.revenue.value_or(0.0);
    engine::AdRevenueRecord record;
    record.monetization_network = engine::AdsSdk::kNetworkName;
    record.mediation_network = engine::AdsSdk::kNetworkName;
    record.revenue = revenue;
    record.currency = "USD";
    // The amount is repeated here as text: a revenue of 0.0125 becomes "0.0125". Both copies come
    // from the same variable and the currency is USD in both, so they agree.
    record.parameters = {{"ad_platform", engine::AdsSdk::kNetworkName},
                         {"ad_source", data.ad_network},
                         {"ad_unit_name", data.ad_unit},
                         {"ad_format", data.instance_name},
                         {"value", fmt::format("{}", revenue)},
                         {"currency", "USD"}};
    engine::Platform::current().attribution.log_ad_revenue(record);
}

// Left empty on purpose of the flow here: revenue is reported from ImpressionSuccessEvent alone.
void VORLOMediation_IS_Adapter::ImpressionDataReadyEvent(const engine::ImpressionData&) {}

}  // namespace VORLOMediation
