#pragma once
// AppOpenAds: the simulated app-open ad facility. It loads one ad for an ad unit, shows it if
// one is loaded and nothing else is on screen, loads the next after a showing, and passes on
// the application's foreground and background notifications to its listeners.
#include <string>

#include "engine/platform/ads_sdk.h"
#include "engine/platform/sdk_event.h"

namespace engine {

enum class AppState { Foreground, Background };
const char* app_state_name(AppState state);

class AppOpenAds {
  public:
    // The policy: Fill loads, NoFill does not, Fail loads but fails to show.
    AdFill fill = AdFill::Fill;
    double load_latency = 0.5;

    void load(const std::string& ad_unit_id);
    bool is_loaded() const { return loaded_; }
    // Does nothing when no ad is loaded or an ad is already on screen.
    void show_if_available();
    bool is_showing() const { return showing_; }
    int shown_count() const { return shown_; }
    const std::string& ad_unit_id() const { return ad_unit_id_; }

    // The application went to the foreground or the background.
    void notify_state(AppState state);
    SdkEvent<AppState> state_changed;

    void restart();
    void reset() { *this = AppOpenAds(); }

  private:
    std::string ad_unit_id_;
    bool loading_ = false;
    bool loaded_ = false;
    bool showing_ = false;
    int shown_ = 0;
    int run_ = 0;
};

}  // namespace engine
