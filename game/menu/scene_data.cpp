/*
 * Runs a timed background load as two chained sequences. Start waits and launches IELoadscene,
 * which loads with activation held back, updates the text once per frame and releases the new
 * scene at the end. The operation is kept in a member so that the progress property can read it.
 */
#include "game/menu/scene_data.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

ENGINE_REGISTER_COMPONENT(SceneData, EventBehaviour) {
    type.field("content", &SceneData::content).field("txtLoading", &SceneData::txtLoading);
    type.property<float>("progress",
                         [](const SceneData& s) { return s.async_ ? s.async_->progress() : 0.0f; });
}

// A progress of 0.375 gives 37.5 and shows as 37%.
std::string SceneData::LoadingText(float progress) {
    return "Loading " + std::to_string(static_cast<int>(progress * 100.0f)) + "%";
}

void SceneData::on_start() { engine::start_sequence(*this, Start()); }

engine::Sequence SceneData::Start() {
    object().set_persistent(true);
    co_await engine::wait_seconds(3.0f);
    LoadScene(SceneEnum::Home);
}

void SceneData::LoadScene(SceneEnum s) {
    engine::start_sequence(*this, IELoadscene(static_cast<int>(s)));
}

engine::Sequence SceneData::IELoadscene(int index) {
    if (content) content->set_active(true);
    try {
        async_ = engine::SceneManager::of(world()).load_async(index);
    } catch (const engine::ContentError& error) {
        // A load that cannot start hides the screen again and ends the sequence, so the current
        // scene stays.
        engine::log::error(std::string("cannot load build index ") + std::to_string(index) + ": " +
                           error.what());
        if (content) content->set_active(false);
        co_return;
    }
    async_->allow_scene_activation = false;
    // Held back, the load stops at 0.9: from there on the screen shows 100%.
    while (!async_->is_done()) {
        if (async_->progress() >= 0.9f) {
            engine::log::debug("Sync >= 0.9f");
            break;
        }
        if (txtLoading) txtLoading->text = LoadingText(async_->progress());
        co_await engine::wait_frame();
    }
    if (txtLoading) txtLoading->text = "Loading 100%";
    // Gives the 100% text a frame before the screen is hidden and the scene may activate.
    co_await engine::wait_frame();
    if (content) content->set_active(false);
    async_->allow_scene_activation = true;
}
