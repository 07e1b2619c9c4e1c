#pragma once
// Platform: the simulated SDKs of this process, as a phone would have them installed: the
// advertising SDK, app-open ads, attribution and analytics (one report log), push messaging
// and local notifications. Their events reach the game through the world's CallbackQueue.
//
// restart() is the application quitting and starting again on the same device: every SDK
// forgets the run (set-up, loaded ads, listeners), while what the device and the servers keep
// stays (scheduled notifications, subscribed topics, reports, the policies). Code with state
// of its own for one run adds a restart hook.
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/core/world.h"
#include "engine/platform/ads_sdk.h"
#include "engine/platform/app_open_ads.h"
#include "engine/platform/local_notifications.h"
#include "engine/platform/push_messaging.h"
#include "engine/platform/reports.h"

namespace engine {

// The player's actions on the ad on screen: watched to its end (a rewarded video pays), then
// closed; closed now; or its showing fails.
enum class AdAction { Watch, Close, Fail };
const char* ad_action_name(AdAction action);

// What happens to the application itself: it goes to the background, comes back, or quits
// and starts again.
enum class AppEvent { Background, Foreground, Restart };
const char* app_event_name(AppEvent event);

class Platform {
  public:
    AdsSdk ads;
    AppOpenAds app_open_ads;
    ReportLog reports;
    Attribution attribution{reports};
    Analytics analytics{reports};
    PushMessaging push;
    LocalNotifications notifications;

    static Platform& current();

    // Where reports and notifications are kept; nothing: memory only.
    void set_data_directory(std::optional<std::filesystem::path> directory);

    // The application goes to the background (paused) or comes back: the world's components
    // hear the pause, then the app-open facility's listeners the new state.
    void set_foreground(World& world, bool foreground);

    // The player acts on the ad on screen (any overlay; Fail only the advertising SDK's own
    // interstitial or video). False when there is none to act on.
    bool act_on_ad(World& world, AdAction action);

    // What happens to the application from outside the input layer, for input recording:
    // actions on ads, the background and foreground, restarts. Empty: nobody watches.
    std::function<void(AdAction)> ad_action_observer;
    std::function<void(AppEvent)> app_observer;

    // The application quits and starts again: `world` loses every object, then every SDK and
    // every restart hook forgets the run.
    void restart(World& world);
    static void add_restart_hook(std::function<void()> hook);

    // A fresh install with the default policies, kept in memory, and the restart hooks run:
    // tests start from it.
    void reset();

    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

  private:
    Platform() = default;
};

}  // namespace engine
