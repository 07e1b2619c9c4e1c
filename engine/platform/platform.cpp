#include "engine/platform/platform.h"

#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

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

void Platform::set_foreground(World& world, bool foreground) {
    world.application_pause(!foreground);
    ads.on_application_pause(!foreground);
    app_open_ads.notify_state(foreground ? AppState::Foreground : AppState::Background);
}

void Platform::restart(World& world) {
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
    reports.set_directory(std::nullopt);
    reports.clear();
    attribution.reset();
    push.reset();
    notifications.reset();
    log::set_enabled(true);
    for (const auto& hook : restart_hooks()) hook();
}

}  // namespace engine
