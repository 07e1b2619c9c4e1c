/*
 * Holds the simulated SDKs in one process-wide object and passes application-level events on to
 * them. restart empties the world before the SDKs forget the run, while reset touches no world and
 * also drops the data directory. Both run the restart hooks last, so a hook finds the SDKs already
 * restarted or reset.
 */
#include "engine/platform/platform.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/platform/ad_overlay.h"

namespace engine {
namespace {

// A static inside the function is built on first use, so hooks can be added even during static
// initialisation of another source file. Hooks are never removed, so what they capture must stay
// valid.
std::vector<std::function<void()>>& restart_hooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

}  // namespace

Platform& Platform::current() {
    static Platform platform;
    return platform;
}

void Platform::set_data_directory(std::optional<std::filesystem::path> directory) {
    reports.set_directory(directory);
    notifications.set_directory(directory);
}

const char* ad_action_name(AdAction action) {
    // Indexed by the enum's value, so the names must keep the order of AdAction.
    static constexpr const char* kNames[] = {"watch", "close", "fail"};
    return kNames[static_cast<int>(action)];
}

const char* app_event_name(AppEvent event) {
    static constexpr const char* kNames[] = {"background", "foreground", "restart"};
    return kNames[static_cast<int>(event)];
}

void Platform::set_foreground(World& world, bool foreground) {
    if (app_observer) app_observer(foreground ? AppEvent::Foreground : AppEvent::Background);
    world.application_pause(!foreground);
    ads.on_application_pause(!foreground);
    app_open_ads.notify_state(foreground ? AppState::Foreground : AppState::Background);
}

bool Platform::act_on_ad(World& world, AdAction action) {
    AdOverlay* overlay = AdOverlay::showing(world);
    if (!overlay) return false;
    // Told only once an overlay is found, so an action with no ad on screen is not observed.
    if (ad_action_observer) ad_action_observer(action);
    switch (action) {
        case AdAction::Watch:
            overlay->Finish();
            overlay->Close();
            break;
        case AdAction::Close:
            overlay->Close();
            break;
        case AdAction::Fail:
            ads.fail_showing();
            break;
    }
    return true;
}

void Platform::restart(World& world) {
    if (app_observer) app_observer(AppEvent::Restart);
    // Comes first, while the world still holds its objects.
    world.application_quit();
    for (SceneObject* root : world.roots()) world.destroy_immediate(*root);
    world.step();  // the destroyed objects go; nothing is left to run
    ads.restart();
    app_open_ads.restart();
    attribution.restart();
    push.restart();
    // A new process writes its log again until its own code says otherwise.
    log::set_enabled(true);
    for (const auto& hook : restart_hooks()) hook();
}

void Platform::add_restart_hook(std::function<void()> hook) {
    restart_hooks().push_back(std::move(hook));
}

void Platform::reset() {
    ads.reset();
    app_open_ads.reset();
    // Unsetting the directory keeps the lines in memory, so clear is needed as well.
    reports.set_directory(std::nullopt);
    reports.clear();
    attribution.reset();
    push.reset();
    notifications.reset();
    log::set_enabled(true);
    for (const auto& hook : restart_hooks()) hook();
}

}  // namespace engine
