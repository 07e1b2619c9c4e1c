/*
 * Simulates an ad network by turning requests into callbacks and events that go through the
 * current world; without a world nothing is posted or emitted. A load waits out the latency and
 * then asks the fill policy for its outcome, while a show puts up an AdOverlay whose close
 * callback leads to on_overlay_closed. Posted and overlay lambdas capture run_ and do nothing once
 * it has changed, which cuts off work begun before restart or reset. Rewarded videos load
 * themselves in a cycle that init starts; interstitials must be loaded before each show.
 */
#include "engine/platform/ads_sdk.h"

#include <fmt/format.h>

#include "engine/platform/ad_overlay.h"

namespace engine {
namespace {

World* world() { return World::current(); }

// Posts a callback of the SDK itself (not a listener's) after `delay`, on the main thread.
template <class F>
void later(double delay, F f) {
    if (World* w = world()) CallbackQueue::of(*w).post(std::move(f), delay);
}

template <class... Args>
void emit(SdkEvent<Args...>& event, Args... args) {
    if (World* w = world()) event.emit(*w, 0.0, args...);
}

}  // namespace

// The enumerator's value is the index, so the names must stay in AdKind's order.
const char* ad_kind_name(AdKind kind) {
    static constexpr const char* kNames[] = {"banner", "interstitial", "rewarded", "appopen"};
    return kNames[static_cast<int>(kind)];
}

const char* ad_fill_name(AdFill fill) {
    static constexpr const char* kNames[] = {"fill", "nofill", "fail"};
    return kNames[static_cast<int>(fill)];
}

double AdsSdk::show_seconds(AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo:
            return 5.0;
        case AdKind::Interstitial:
        case AdKind::AppOpen:
            return 3.0;
        case AdKind::Banner:
            break;
    }
    return 0.0;
}

std::string ImpressionData::text() const {
    return fmt::format("adNetwork: {}, adUnit: {}, instanceName: {}, revenue: {}", ad_network,
                       ad_unit, instance_name, revenue ? fmt::format("{}", *revenue) : "none");
}

// A key that was never set reads as an empty string, the same as one set to empty.
std::string AdsSdk::metadata(const std::string& key) const {
    const auto it = metadata_.find(key);
    return it == metadata_.end() ? std::string() : it->second;
}

// Every call is counted, but only the first takes effect: a later call with another key leaves
// app_key_ as it was.
void AdsSdk::init(const std::string& app_key) {
    ++init_count_;
    if (initialized_) return;
    initialized_ = true;
    app_key_ = app_key;
    load_rewarded_video();
}

void AdsSdk::load_banner() {
    const int run = run_;
    later(load_latency_, [this, run] {
        if (run != run_) return;
        // Set-up and policy are read when the load is answered, not when it is requested, so an
        // init or set_fill during the latency still counts. Fail passes as loaded here.
        if (!initialized_ || fill(AdKind::Banner) == AdFill::NoFill) {
            emit(banner_load_failed, initialized_
                                         ? AdError{kNoFillCode, "No fill"}
                                         : AdError{kNotInitialisedCode, "Not initialised"});
            return;
        }
        banner_visible_ = true;
        emit(banner_loaded);
    });
}

void AdsSdk::load_interstitial() {
    if (interstitial_loading_) return;  // the load under way answers
    // An ad already loaded is announced again at once, without a second latency.
    if (interstitial_ready_) {
        emit(interstitial_ready);
        return;
    }
    interstitial_loading_ = true;
    const int run = run_;
    later(load_latency_, [this, run] {
        if (run != run_) return;
        // Cleared before the outcome is known, so that a failed load can be requested again.
        interstitial_loading_ = false;
        if (!initialized_ || fill(AdKind::Interstitial) == AdFill::NoFill) {
            emit(interstitial_load_failed, initialized_
                                               ? AdError{kNoFillCode, "No fill"}
                                               : AdError{kNotInitialisedCode, "Not initialised"});
            return;
        }
        interstitial_ready_ = true;
        emit(interstitial_ready);
    });
}

// With no fill and the default latency of 0.5 s, the answers come at about 0.5, 3.0 and 5.5 s:
// each retry waits 2 s and then the latency again.
void AdsSdk::load_rewarded_video() {
    const int run = run_;
    later(load_latency_, [this, run] {
        // An answer that arrives while a rewarded video is on screen is dropped; closing that
        // video starts a new load.
        if (run != run_ || showing_ == AdKind::RewardedVideo) return;
        const bool filled = fill(AdKind::RewardedVideo) != AdFill::NoFill;
        set_rewarded_available(filled);
        // Without a fill the SDK keeps trying in the background.
        if (!filled)
            later(kRewardedRetrySeconds, [this, run] {
                if (run == run_) load_rewarded_video();
            });
    });
}

void AdsSdk::set_rewarded_available(bool available) {
    // Listeners hear only changes, so repeated retries without a fill emit nothing.
    if (available == rewarded_available_) return;
    rewarded_available_ = available;
    emit(rewarded_availability_changed, available);
}

void AdsSdk::report_impression(AdKind kind) {
    ImpressionData data;
    data.ad_network = kNetworkName;
    data.ad_unit = kind == AdKind::RewardedVideo ? "rewarded_video" : "interstitial";
    data.instance_name = "Bidding";
    // Each impression takes a draw from the world's generator and so shifts what later users of it
    // get.
    if (World* w = world()) data.revenue = w->random().range(0.002f, 0.03f);
    emit(impression_success, data);
    emit(impression_data_ready, data);
}

void AdsSdk::show_interstitial() {
    World* w = world();
    // One ad at a time: asked for while one is on screen, it waits to be asked again.
    if (!w || showing_ || AdOverlay::showing(*w)) return;
    if (!interstitial_ready_) {
        emit(interstitial_show_failed, AdError{kShowFailCode, "No interstitial to show"});
        return;
    }
    // The loaded ad is spent before the policy is asked, so a failed show also needs a new load.
    interstitial_ready_ = false;
    if (fill(AdKind::Interstitial) == AdFill::Fail) {
        emit(interstitial_show_failed, AdError{kShowFailCode, "Show failed"});
        return;
    }
    // Marks the ad as this SDK's own, which overlay_of relies on to find it.
    showing_ = AdKind::Interstitial;
    AdOverlay::open(*w, "INTERSTITIAL", show_seconds(AdKind::Interstitial), "0", nullptr,
                    [this, run = run_] {
                        if (run == run_) on_overlay_closed(AdKind::Interstitial);
                    });
    emit(interstitial_opened);
    emit(interstitial_show_succeeded);
    report_impression(AdKind::Interstitial);
}

void AdsSdk::show_rewarded_video() {
    World* w = world();
    // Unlike an interstitial, a rewarded video refused because another ad is on screen reports a
    // failure.
    if (!w || !rewarded_available_ || showing_ || AdOverlay::showing(*w)) {
        emit(rewarded_show_failed, AdError{kShowFailCode, "No rewarded video to show"});
        return;
    }
    // Availability drops as the show begins, so a successful load afterwards counts as a change
    // and is announced.
    set_rewarded_available(false);
    if (fill(AdKind::RewardedVideo) == AdFill::Fail) {
        emit(rewarded_show_failed, AdError{kShowFailCode, "Show failed"});
        load_rewarded_video();
        return;
    }
    showing_ = AdKind::RewardedVideo;
    const int run = run_;
    AdOverlay::open(
        *w, "REWARDED VIDEO", show_seconds(AdKind::RewardedVideo), "REWARD EARNED",
        [this, run] {
            // The reward hangs on the countdown's end alone; an overlay closed earlier never gets
            // here.
            if (run != run_) return;
            emit(rewarded_ended);
            emit(rewarded, AdPlacement{});
        },
        [this, run] {
            if (run == run_) on_overlay_closed(AdKind::RewardedVideo);
        });
    emit(rewarded_opened);
    emit(rewarded_started);
    report_impression(AdKind::RewardedVideo);
}

void AdsSdk::on_overlay_closed(AdKind kind) {
    // Must be cleared, because load_rewarded_video discards its answer while this still holds
    // RewardedVideo.
    showing_.reset();
    if (kind == AdKind::Interstitial) {
        emit(interstitial_closed);
    } else {
        emit(rewarded_closed);
        load_rewarded_video();
    }
}

std::optional<AdKind> AdsSdk::showing() const { return showing_; }

namespace {
// Gives nullptr unless this SDK has an ad showing, so an overlay opened by AppOpenAds is left
// alone.
AdOverlay* overlay_of(const std::optional<AdKind>& showing) {
    World* w = world();
    return showing && w ? AdOverlay::showing(*w) : nullptr;
}
}  // namespace

void AdsSdk::watch_to_end() {
    if (AdOverlay* overlay = overlay_of(showing_)) {
        // Finish comes first so that the reward is paid before the close ends the showing.
        overlay->Finish();
        overlay->Close();
    }
}

void AdsSdk::close_showing() {
    if (AdOverlay* overlay = overlay_of(showing_)) overlay->Close();
}

void AdsSdk::fail_showing() {
    AdOverlay* overlay = overlay_of(showing_);
    if (!overlay) return;
    // Remove does not run the close callback, so the state is cleared and the next load started
    // here.
    overlay->Remove();
    const AdKind kind = *showing_;
    showing_.reset();
    if (kind == AdKind::Interstitial) {
        emit(interstitial_show_failed, AdError{kShowFailCode, "Show failed"});
    } else {
        emit(rewarded_show_failed, AdError{kShowFailCode, "Show failed"});
        load_rewarded_video();
    }
}

void AdsSdk::restart() {
    // The assignment below wipes every member, listeners included, so the policy is copied out
    // first.
    const AdFill fill[4] = {fill_[0], fill_[1], fill_[2], fill_[3]};
    const double latency = load_latency_;
    const int run = run_;
    *this = AdsSdk();
    for (int i = 0; i < 4; ++i) fill_[i] = fill[i];
    load_latency_ = latency;
    // Counting on from the old run, not from 0, makes earlier callbacks fail their check: one that
    // captured 3 now meets 4.
    run_ = run + 1;
}

void AdsSdk::reset() {
    const int run = run_;
    *this = AdsSdk();
    run_ = run + 1;
}

}  // namespace engine
