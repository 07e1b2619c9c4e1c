#pragma once
// The on-foot half in tests: the foot_test scene loaded headless, or a bare world in which a
// test builds the few objects it needs. A recording overlay stands in for the level HUD, so
// that the calls the on-foot half makes into it can be checked in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_manager.h"
#include "game/data/pref_data.h"
#include "game/foot/level_hud.h"
#include "game/foot/trailer_cam_level.h"
#include "tests/game/foundation/foundation_fixture.h"

namespace foot_test {

class RecordingHud : public LevelHud {
  public:
    std::vector<std::string> calls;

    void FindDirection(bool cached) override {
        calls.push_back(cached ? "FindDirection(true)" : "FindDirection(false)");
    }
    void DeActiveMapDirection() override { calls.push_back("DeActiveMapDirection"); }
    void ShowSuggest(bool quest_continue) override {
        calls.push_back(quest_continue ? "ShowSuggest(true)" : "ShowSuggest(false)");
    }
    void DeactiveSugget() override { calls.push_back("DeactiveSugget"); }
    void ShowEnd(bool is_win) override {
        calls.push_back(is_win ? "ShowEnd(true)" : "ShowEnd(false)");
    }
};

class FootTest : public foundation_test::FoundationTest {
  protected:
    // Loads the foot test scene (past the first start's trailer) and runs its first frames.
    void load_foot_test() {
        PrefData::start_game(true);
        auto& scenes = engine::SceneManager::of(world);
        scenes.set_content(std::make_shared<engine::Content>(MORVATH_CONTENT_DIR));
        scenes.load_now("foot_test");
        world.step_frames(2);
        // The level intro cut short: the player has the controls.
        if (TrailerCamLevel* intro = world.find_first<TrailerCamLevel>()) intro->Complete();
    }
    engine::SceneObject& object(const std::string& path) {
        engine::SceneObject* o = world.find_object(path);
        if (!o) throw std::logic_error("no object " + path);
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).get_component<T>();
        if (!c) throw std::logic_error("no such component on " + path);
        return *c;
    }
    RecordingHud& add_hud() { return world.create_object("Hud").add_component<RecordingHud>(); }
};

}  // namespace foot_test
