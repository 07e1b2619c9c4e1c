#pragma once
// The game's mediation layer between the ads facade and the advertising SDK.
//
// VORLOMediation_Adapter is the abstract adapter the facade talks to; VORLOMediation_IS_Adapter
// its one concrete form: it sets the SDK up, keeps the state of each kind of ad from the SDK's
// events, keeps an interstitial loaded at all times, shows interstitials and rewarded videos,
// serves a rewarded request by an interstitial when no video is there (if asked to), and
// reports the revenue of every impression to the attribution SDK.
//
// A rewarded request is pending from ShowRewardedAd until the rewarded event, a show failure,
// or the closing of the interstitial that stood in for it; the next ShowRewardedAd replaces a
// pending one without calling it. An interstitial asked for on its own never completes or
// fails a pending rewarded request: only the one shown as its backup does.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/platform/ads_sdk.h"
#include "engine/reflect/registry.h"

namespace VORLOMediation {

enum class ads_status {
    loading = 0,
    loaded = 1,
    load_failed = 2,
    showing = 3,
    hide = 4,
    not_ready = 5
};

class VORLOMediation_Adapter : public engine::Component {
  public:
    using Callback = std::function<void()>;

    ads_status banner_status = ads_status::loading;
    ads_status inter_status = ads_status::loading;
    ads_status reward_status = ads_status::loading;

    virtual void Setup(bool isInterBackupForReward) = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardedAd(Callback onVideoComplete, Callback onVideoFail) = 0;
    virtual void HideBanner() = 0;

    ENGINE_DESCRIBED(VORLOMediation_Adapter)

  protected:
    Callback onVideoComplete;
    Callback onVideoFail;
    bool isInterBackupForReward = false;
};

class VORLOMediation_IS_Adapter : public VORLOMediation_Adapter {
  public:
    // The advertising SDK's application key of this app (a build setting).
    static constexpr const char* appKey = MORVATH_ADS_APP_KEY;
    static constexpr const char* kLogTag = "[VORLOMediation_IS]";

    void Setup(bool isInterBackupForReward) override;
    void ShowInterstitial() override;
    void ShowRewardedAd(Callback onVideoComplete, Callback onVideoFail) override;
    void HideBanner() override;
    void LoadInterstitialButtonClicked();

    void on_application_pause(bool paused) override;

    // Whether a rewarded request waits for its outcome.
    bool has_pending_reward() const { return onVideoComplete || onVideoFail; }

    ENGINE_DESCRIBED(VORLOMediation_IS_Adapter)

  private:
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const engine::AdError& error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const engine::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const engine::AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const engine::AdPlacement& placement);
    void RewardedVideoAdShowFailedEvent(const engine::AdError& error);
    void RewardedVideoAdClickedEvent(const engine::AdPlacement& placement);
    void ImpressionSuccessEvent(const engine::ImpressionData& data);
    void ImpressionDataReadyEvent(const engine::ImpressionData& data);

    // Calls one stored callback of the pending request (if set), after clearing both.
    void Complete();
    void Fail();

    // The interstitial on screen (or asked for) stands in for the pending rewarded request.
    bool interIsRewardBackup = false;
};

}  // namespace VORLOMediation

ENGINE_ENUM_NAMES(VORLOMediation::ads_status, {VORLOMediation::ads_status::loading, "loading"},
                  {VORLOMediation::ads_status::loaded, "loaded"},
                  {VORLOMediation::ads_status::load_failed, "load_failed"},
                  {VORLOMediation::ads_status::showing, "showing"},
                  {VORLOMediation::ads_status::hide, "hide"},
                  {VORLOMediation::ads_status::not_ready, "not_ready"});
