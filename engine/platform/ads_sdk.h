#pragma once
// AdsSdk: the simulated advertising SDK. It is set up with the application's key, takes the
// player's consent and metadata, loads and shows a banner, interstitials and rewarded videos,
// and tells what happened through its events, on the main thread (sdk_event.h). Each shown
// ad reports its impression data with a revenue drawn from the world's seeded generator.
//
// What the ad network does is a policy per kind of ad (set by tests, scripts and
// `morvath --ads`):
//   Fill     loads succeed after the load latency; showing works
//   NoFill   loads fail after the latency with "No fill"; no rewarded video is available
//   Fail     loads succeed, but showing fails at once
//
// A shown interstitial or rewarded video is an AdOverlay with a countdown: a rewarded video
// pays its reward when the countdown ends, and closing it earlier forfeits it. After a
// showing, the next rewarded video loads by itself (and, without a fill, is looked for again
// every kRewardedRetrySeconds); interstitials are loaded on request.
#include <map>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/platform/sdk_event.h"

namespace engine {

enum class AdKind { Banner, Interstitial, RewardedVideo, AppOpen };
enum class AdFill { Fill, NoFill, Fail };
const char* ad_kind_name(AdKind kind);
const char* ad_fill_name(AdFill fill);

struct AdError {
    int code = 0;
    std::string description;
};

struct AdPlacement {
    std::string name = "DefaultRewardedVideo";
    std::string reward_name = "Virtual Item";
    int reward_amount = 1;
};

struct ImpressionData {
    std::string ad_network;
    std::string ad_unit;
    std::string instance_name;
    std::optional<double> revenue;
    std::string text() const;
};

class AdsSdk {
  public:
    // The plug-in's public version constant.
    static constexpr const char* kPluginVersion = "7.4.0";
    // The name this SDK gives itself as an ad network.
    static constexpr const char* kNetworkName = "sim_mediation";
    static constexpr int kNoFillCode = 509;
    static constexpr int kShowFailCode = 520;
    static constexpr int kNotInitialisedCode = 508;
    // A rewarded video without a fill is looked for again this much later.
    static constexpr double kRewardedRetrySeconds = 2.0;
    // How long each kind of ad stays on screen before it may pay, in real seconds.
    static double show_seconds(AdKind kind);

    // ---- policy ----
    void set_fill(AdKind kind, AdFill fill) { fill_[static_cast<int>(kind)] = fill; }
    AdFill fill(AdKind kind) const { return fill_[static_cast<int>(kind)]; }
    void set_load_latency(double seconds) { load_latency_ = seconds < 0 ? 0 : seconds; }
    double load_latency() const { return load_latency_; }

    // ---- set-up ----
    void set_metadata(const std::string& key, const std::string& value) { metadata_[key] = value; }
    std::string metadata(const std::string& key) const;
    void set_consent(bool consent) { consent_ = consent; }
    std::optional<bool> consent() const { return consent_; }
    void should_track_network_state(bool track) { tracks_network_ = track; }
    bool tracks_network_state() const { return tracks_network_; }
    void set_client_side_callbacks(bool on) { client_side_callbacks_ = on; }
    std::string advertiser_id() const { return "00000000-sim0-0000-0000-000000000001"; }
    // Checks the integration; always sound here.
    void validate_integration() { integration_validated_ = true; }
    std::string engine_version() const { return "morvath-engine"; }
    void init(const std::string& app_key);
    bool initialized() const { return initialized_; }
    const std::string& app_key() const { return app_key_; }
    int init_count() const { return init_count_; }
    void on_application_pause(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // ---- ads ----
    void load_banner();
    void hide_banner() { banner_visible_ = false; }
    bool banner_visible() const { return banner_visible_; }
    void load_interstitial();
    bool is_interstitial_ready() const { return interstitial_ready_; }
    void show_interstitial();
    bool is_rewarded_video_available() const { return rewarded_available_; }
    void show_rewarded_video();

    // ---- the ad on screen, as the player acts on it ----
    // The kind of the interstitial or rewarded video on screen.
    std::optional<AdKind> showing() const;
    // Watches it to its end (a rewarded video pays), then closes it.
    void watch_to_end();
    // Closes it now; a rewarded video not watched to its end pays nothing.
    void close_showing();
    // Its showing fails: it goes away with the show-failed event.
    void fail_showing();

    // ---- events ----
    SdkEvent<> banner_loaded;
    SdkEvent<AdError> banner_load_failed;
    SdkEvent<> banner_clicked, banner_screen_presented, banner_screen_dismissed,
        banner_left_application;
    SdkEvent<> interstitial_ready;
    SdkEvent<AdError> interstitial_load_failed;
    SdkEvent<> interstitial_show_succeeded;
    SdkEvent<AdError> interstitial_show_failed;
    SdkEvent<> interstitial_clicked, interstitial_opened, interstitial_closed;
    SdkEvent<bool> rewarded_availability_changed;
    SdkEvent<> rewarded_opened, rewarded_closed, rewarded_started, rewarded_ended;
    SdkEvent<AdPlacement> rewarded, rewarded_clicked;
    SdkEvent<AdError> rewarded_show_failed;
    SdkEvent<ImpressionData> impression_success, impression_data_ready;

    // A new run of the application: not set up, nothing loaded, no listeners; the policy stays.
    void restart();
    // Also the policy back to its defaults.
    void reset();

  private:
    void load_rewarded_video();
    void set_rewarded_available(bool available);
    void report_impression(AdKind kind);
    void on_overlay_closed(AdKind kind);

    AdFill fill_[4] = {AdFill::Fill, AdFill::Fill, AdFill::Fill, AdFill::Fill};
    double load_latency_ = 0.5;

    std::map<std::string, std::string> metadata_;
    std::optional<bool> consent_;
    bool tracks_network_ = false;
    bool client_side_callbacks_ = false;
    bool integration_validated_ = false;
    bool initialized_ = false;
    int init_count_ = 0;
    std::string app_key_;
    bool paused_ = false;
    bool banner_visible_ = false;
    bool interstitial_loading_ = false;
    bool interstitial_ready_ = false;
    bool rewarded_available_ = false;
    std::optional<AdKind> showing_;
    // Bumped by restart, so that loads of an earlier run land nowhere.
    int run_ = 0;
};

}  // namespace engine
