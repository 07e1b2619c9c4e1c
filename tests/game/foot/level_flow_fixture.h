/*
 * Builds a small level in code and wires its parts together by hand, for tests of the HUD, the
 * guide line and the quest chain. A test calls make_level once, which creates the objects,
 * connects their references and runs one frame; it then acts through the stored pointers and moves
 * time on with run or run_until_arrived. The hub refers to the chain and the guide, and the HUD
 * reads its time and quest texts from the fixture's own record.
 */
#pragma once
// A level on foot in miniature: a 60 m walkable floor, the player with its guide-line marker,
// a quest chain of one item and the lever, the gameplay buttons with the map button, the guide
// walker, and the level HUD over a short level record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/line_renderer.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_geometry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/content_records.h"
#include "game/foot/canvas_in_game.h"
#include "game/foot/game_controller.h"
#include "game/foot/item.h"
#include "game/foot/map_direction.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_manager.h"
#include "game/foot/ui_game_play.h"
#include "tests/game/foundation/foundation_fixture.h"

namespace foot_test {

class LevelFlowTest : public foundation_test::FoundationTest {
  protected:
    // Builds the level of `seconds` with its quest item at `item_at`, through its first frame.
    void make_level(int seconds = 300, const engine::Vec3& item_at = {20.0f, 0.5f, 0.0f}) {
        // The record is filled before the HUD exists, so its first frame already sees this time
        // and these texts; make_level(5) shows 00:05 after that frame.
        level.time = seconds;
        level.quests = {"Find the key", "Pull the lever"};
        {
            // The inner block ends the batch before world.step() below, so the first frame runs
            // with the objects complete and their references set.
            engine::World::LoadBatch batch(world);
            engine::SceneObject& floor = world.create_object("Floor");
            auto& geometry = floor.add_component<engine::NavGeometry>();
            geometry.shape = engine::NavShape::Plane;
            geometry.size = {60.0f, 0.0f, 60.0f};

            engine::SceneObject& body = world.create_object("Player");
            body.transform().set_position({0.0f, 1.0f, 0.0f});
            engine::SceneObject& marker = world.create_object("DesMap", &body.transform());
            // The body stands at y = 1, which puts the marker at 0.1, just above the floor. The
            // guide's walk begins here and not at the body's centre.
            marker.transform().set_local_position({0.0f, -0.9f, 0.0f});
            player = &body.add_component<PlayerController>();
            player->posDesMap = marker.transform();

            item = &make_item("Key", item_at, ItemName::key);
            Item& lever = make_item("Lever", {-20.0f, 0.5f, 0.0f}, ItemName::stickTrain);
            engine::SceneObject& quest = world.create_object("Quest");
            chain = &quest.add_component<TaskManager>();
            // The order is the quest order, matching level.quests: index 0 is the key and index 1
            // the lever. A test that sets idTask past the end gets the player as the target.
            chain->listsItemsPickUp = {item->transform(), lever.transform()};
            chain->taskNumb = 1;

            engine::SceneObject& walker = world.create_object("GuideLine");
            agent = &walker.add_component<engine::NavAgent>();
            line = &walker.add_component<engine::LineRenderer>();
            guide = &walker.add_component<MapDirection>();
            guide->line = *line;

            engine::SceneObject& ui = world.create_object("MissionUi");
            engine::SceneObject& map_object = world.create_object("mapTutorial", &ui.transform());
            map_button = &map_object.add_component<engine::Button>();
            // Hidden from the start, so that a test finding it active knows the guide switched it
            // on.
            map_object.set_active(false);
            buttons = &ui.add_component<UiGamePlay>();
            buttons->mapTutorial = *map_button;

            engine::SceneObject& hub = world.create_object("GameController");
            game = &hub.add_component<GameController>();
            game->taskManager = *chain;
            game->mapDirection = *guide;

            engine::SceneObject& canvas = world.create_object("CanvasInGame");
            // Makes a hidden child of the canvas and returns a reference to it. The HUD tests read
            // active_self on these panels, so each has to begin inactive.
            auto panel = [&](const char* name) {
                engine::SceneObject& object = world.create_object(name, &canvas.transform());
                object.set_active(false);
                return engine::Ref<engine::SceneObject>(&object);
            };
            hud = &canvas.add_component<CanvasInGame>();
            // The HUD is given a pointer to the fixture's level and not a loaded record, so that
            // member must stay alive while the HUD runs.
            hud->data = {engine::RecordRef<LevelData>(&level, "level_1")};
            hud->TimeOverLevel = panel("TimeOverLevel");
            hud->FailLevel = panel("FailLevel");
            hud->board_suggest = panel("BoardSuggest");
            hud->txt_time =
                world.create_object("Time", &canvas.transform()).add_component<engine::Text>();
            hud->txt_suggest =
                world.create_object("Suggest", &canvas.transform()).add_component<engine::Text>();
        }
        // Tests begin after one frame, so time they measure with run starts from there.
        world.step();
    }

    // The returned reference is to a component owned by the world; kind decides which quest item
    // it is.
    Item& make_item(const std::string& name, const engine::Vec3& at, ItemName kind) {
        engine::SceneObject& object = world.create_object(name);
        object.transform().set_position(at);
        Item& made = object.add_component<Item>();
        made.itemName = kind;
        return made;
    }

    void run(float seconds) {
        // Adding a half rounds to the nearest frame, where the cast alone would cut a product such
        // as 233.99 down to 233. At 60 frames a second run(1.5f) is 90 steps.
        const int frames = static_cast<int>(seconds * world.time().target_frame_rate() + 0.5f);
        for (int i = 0; i < frames; ++i) world.step();
    }
    // Runs until the walker arrives: the seconds that took, or -1 past `limit`.
    float run_until_arrived(float limit = 10.0f) {
        // Counts unscaled time, so the limit is still reached if the game holds the time scale at
        // 0.
        for (float t = 0.0f; t < limit; t += world.time().unscaled_delta_time()) {
            // Checked before the step, so a walker already at rest gives 0. Tests that expect a
            // real walk therefore ask for a result above 0, which rules out the -1 of a timeout
            // too.
            if (!guide->isMove) return t;
            world.step();
        }
        return -1.0f;
    }
    engine::Vec3 walker_position() const { return guide->transform().position(); }

    LevelData level;
    // These pointers are null until make_level has run and then refer to components in the world,
    // which owns them.
    PlayerController* player = nullptr;
    Item* item = nullptr;
    TaskManager* chain = nullptr;
    engine::NavAgent* agent = nullptr;
    engine::LineRenderer* line = nullptr;
    MapDirection* guide = nullptr;
    engine::Button* map_button = nullptr;
    UiGamePlay* buttons = nullptr;
    GameController* game = nullptr;
    CanvasInGame* hud = nullptr;
};

}  // namespace foot_test
