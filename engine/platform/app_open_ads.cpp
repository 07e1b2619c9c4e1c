/*
 * Keeps at most one app-open ad loaded and cycles it: load posts a delayed answer,
 * show_if_available spends the ad on an overlay, and closing that overlay loads the next for the
 * same unit. As in AdsSdk, run_ disarms callbacks from before a restart.
 */
#include "engine/platform/app_open_ads.h"

#include "engine/platform/ad_overlay.h"

namespace engine {

const char* app_state_name(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

void AppOpenAds::load(const std::string& ad_unit_id) {
    // The unit is remembered even when a load is under way or done, and the next load uses it.
    ad_unit_id_ = ad_unit_id;
    World* world = World::current();
    if (!world || loading_ || loaded_) return;
    loading_ = true;
    CallbackQueue::of(*world).post(
        [this, run = run_] {
            if (run != run_) return;
            loading_ = false;
            loaded_ = fill != AdFill::NoFill;
        },
        load_latency);
}

void AppOpenAds::show_if_available() {
    World* world = World::current();
    if (!world || !loaded_ || showing_ || AdOverlay::showing(*world)) return;
    // Must be cleared before load is called again, since load returns early while an ad is loaded.
    loaded_ = false;
    if (fill == AdFill::Fail) {
        load(ad_unit_id_);
        return;
    }
    showing_ = true;
    ++shown_;
    AdOverlay::open(*world, "APP-OPEN AD", AdsSdk::show_seconds(AdKind::AppOpen), "0", nullptr,
                    [this, run = run_] {
                        if (run != run_) return;
                        showing_ = false;
                        load(ad_unit_id_);
                    });
}

void AppOpenAds::notify_state(AppState state) {
    if (World* world = World::current()) state_changed.emit(*world, 0.0, state);
}

void AppOpenAds::restart() {
    const AdFill f = fill;
    const double latency = load_latency;
    const int run = run_;
    *this = AppOpenAds();
    // The policy outlives the restart; shown_ and the listeners do not.
    fill = f;
    load_latency = latency;
    run_ = run + 1;
}

}  // namespace engine
