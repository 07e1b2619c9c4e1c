// The quest chain: the walk through the item list, the refused take once the walk has reached
// the lever, the lever and the train gun, the per-level takes, the short list as a content
// error, and the map's collision shapes stripped when the train starts.
#include <gtest/gtest.h>

#include "engine/physics/mesh_collider.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"
#include "game/foot/gameplay_buttons.h"
#include "game/foot/item.h"
#include "game/foot/player_controller.h"
#include "game/foot/task_level_managers.h"
#include "game/foot/task_manager.h"
#include "game/foot/ui_game_play.h"
#include "game/train/turn_on_train.h"
#include "tests/game/foot/foot_fixture.h"

namespace {

using foot_test::FootTest;

// A chain of `quest_items` items and a lever, with the level's gameplay buttons
// and a player, all built in code.
template <class Chain = TaskManager>
class ChainTest : public FootTest {
  protected:
    // The batch stays open for the whole function, so the fields filled in after add_component,
    // such as itemName, listsItemsPickUp and taskNumb, are all set before it closes. The list ends
    // up with quest_items + 1 entries. Call this once in a test, before the first step.
    void build(int quest_items) {
        engine::World::LoadBatch batch(world);
        engine::SceneObject& controls_object = world.create_object("Controls");
        controls = &controls_object.add_component<UiGamePlay>();
        engine::SceneObject& player_object = world.create_object("Player");
        player = &player_object.add_component<PlayerController>();
        for (int i = 0; i < quest_items; ++i) {
            engine::SceneObject& o = world.create_object("Item" + std::to_string(i));
            // Items stand ten apart along x and the lever stands at z 50, so no two entries share
            // a position. A test can therefore tell from GetPosNextTask alone which entry is
            // current.
            o.transform().set_position(engine::Vec3(static_cast<float>(i) * 10.0f, 0, 0));
            items.push_back(&o.add_component<Item>());
        }
        engine::SceneObject& lever_object = world.create_object("Lever");
        lever_object.transform().set_position(engine::Vec3(0, 0, 50));
        lever = &lever_object.add_component<Item>();
        lever->itemName = ItemName::stickTrain;
        turn_on = &lever_object.add_component<TurnOnTrain>();
        turn_on->gun_trigger = world.create_object("GunPickup");
        // The pickup starts hidden, so finding it active later proves that the lever really
        // started the train.
        turn_on->gun_trigger->set_active(false);
        engine::SceneObject& quest_object = world.create_object("Quest");
        chain = &quest_object.add_component<Chain>();
        for (Item* item : items) chain->listsItemsPickUp.emplace_back(item->transform());
        // The lever must come last, because the entry at index taskNumb is the lever's. With
        // build(3) the items hold indices 0 to 2 and the lever holds 3.
        chain->listsItemsPickUp.emplace_back(lever->transform());
        chain->taskNumb = quest_items;
    }
    // What the pickup test does when it accepts an object, then a press of the button.
    void take(Item& item) {
        // Nothing here checks that the item is the current one, so a test may offer any item and
        // see how the chain itself answers.
        controls->pickUpObj = item.object();
        chain->DoneAndNextTask();
    }

    // The world owns the objects behind these pointers. They stay null, and the item list empty,
    // until build has run.
    UiGamePlay* controls = nullptr;
    PlayerController* player = nullptr;
    std::vector<Item*> items;
    Item* lever = nullptr;
    TurnOnTrain* turn_on = nullptr;
    Chain* chain = nullptr;
};

using PlainChainTest = ChainTest<TaskManager>;

TEST_F(PlainChainTest, WalksTheListInOrderAndRefusesATakeOnceTheLeverIsCurrent) {
    foot_test::RecordingHud& hud = add_hud();
    build(3);
    world.step();
    EXPECT_TRUE(items[0]->object().active_self());
    EXPECT_FALSE(items[1]->object().active_self()) << "later quest items wait";
    EXPECT_FALSE(items[2]->object().active_self());
    EXPECT_TRUE(lever->object().active_self()) << "the lever keeps its own visibility";
    EXPECT_EQ(chain->GetPosNextTask(), items[0]->transform().position());

    take(*items[0]);
    EXPECT_EQ(chain->idTask, 1);
    EXPECT_TRUE(items[1]->object().active_self());
    EXPECT_TRUE(items[0]->object().active_self()) << "a plain chain hides nothing";
    take(*items[1]);
    take(*items[2]);
    // Three accepted takes bring idTask from 0 to 3, which equals taskNumb: the quest items are
    // done and index 3 of the list is the lever.
    EXPECT_EQ(chain->idTask, 3);
    EXPECT_TRUE(chain->isFinishStask());
    EXPECT_EQ(chain->GetPosNextTask(), lever->transform().position());
    // Each accepted take makes the same two calls in this order, so three takes leave six entries.
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"FindDirection(true)", "ShowSuggest(true)",
                                                   "FindDirection(true)", "ShowSuggest(true)",
                                                   "FindDirection(true)", "ShowSuggest(true)"}));

    // The last item still shows and is offered again: the take is refused, the lever stays the
    // current entry and the quest board does not move.
    hud.calls.clear();
    // The log was emptied just before, so the check below covers these two takes alone. One offers
    // the item taken last and the other an item from the start of the list, and neither may move
    // idTask.
    take(*items[2]);
    take(*items[0]);
    EXPECT_EQ(chain->idTask, 3);
    EXPECT_EQ(chain->GetPosNextTask(), lever->transform().position());
    EXPECT_TRUE(hud.calls.empty());

    // Off the train the lever does nothing; aboard, it starts the train.
    take(*lever);
    EXPECT_FALSE(turn_on->gun_trigger->active_self());
    EXPECT_TRUE(hud.calls.empty());
    // The same lever is offered twice and only this flag differs, so boarding is what decides
    // whether the pull counts.
    player->isOnTrain = true;
    take(*lever);
    EXPECT_TRUE(turn_on->gun_trigger->active_self());
    EXPECT_TRUE(logged(engine::LogLevel::Debug, "Start train"));
    // Pulling the lever does not advance idTask. The list holds four entries, 0 to 3, so another
    // increment would point past its end.
    EXPECT_EQ(chain->idTask, 3);
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"DeActiveMapDirection", "ShowSuggest(true)"}));
}

TEST_F(PlainChainTest, PastTheListTheNextPositionIsThePlayers) {
    // With no quest items the list holds the lever alone and taskNumb is 0, so idTask 0 is already
    // the lever's index.
    build(0);
    world.step();
    player->transform().set_position(engine::Vec3(4, 1, -2));
    // The list is emptied only after the step, so the chain starts with its lever entry in place.
    // Index 0 then lies past the end, and the player's position is the fallback.
    chain->listsItemsPickUp.clear();
    EXPECT_EQ(chain->GetPosNextTask(), engine::Vec3(4, 1, -2));
}

TEST_F(FootTest, AListShorterThanTheQuestAndTheLeverIsAContentError) {
    engine::Content content(MORVATH_CONTENT_DIR);
    // With taskNumb 3 the quest items use indices 0 to 2 and the lever needs index 3, so a list of
    // three is one entry short.
    const char* text = R"({"objects": [
        {"name": "A"}, {"name": "B"}, {"name": "C"},
        {"name": "Quest", "components": [{"type": "TaskLevel2Manager", "fields": {
            "taskNumb": 3, "listsItemsPickUp": ["A", "B", "C"]}}]}]})";
    try {
        engine::SceneLoader(world, content)
            .load_scene(engine::parse_json_text(text, "level.json"), "level.json");
        // FAIL returns from the test at once, so a load that wrongly succeeds does not go on to
        // the checks below.
        FAIL() << "loaded";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.file(), "level.json");
        // Indices in the path count from zero: Quest is the fourth object and has one component,
        // hence objects/3 and components/0.
        EXPECT_EQ(e.json_path(), "/objects/3/components/0/fields");
        EXPECT_EQ(e.expected(),
                  "expected listsItemsPickUp to hold at least taskNumb + 1 = 4 entries, the "
                  "quest items and the lever (it holds 3)");
    }
    // A, B and C are valid in themselves and come before the faulty object, yet they must not
    // remain either.
    EXPECT_TRUE(world.objects().empty()) << "nothing of the failed load stays";

    // With the lever's entry it loads.
    const char* fixed = R"({"objects": [
        {"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"},
        {"name": "Quest", "components": [{"type": "TaskManager", "fields": {
            "taskNumb": 3, "listsItemsPickUp": ["A", "B", "C", "D"]}}]}]})";
    // Four entries for taskNumb 3 are exactly the minimum, so this pins the limit from the other
    // side.
    EXPECT_NO_THROW(engine::SceneLoader(world, content)
                        .load_scene(engine::parse_json_text(fixed, "level.json"), "level.json"));
}

TEST_F(PlainChainTest, TheTrainStartStripsTheMapsMeshShapesButThoseOfPlanes) {
    build(1);
    engine::SceneObject& map = world.create_object("Map");
    engine::SceneObject& plane = world.create_object("Plane", &map.transform());
    engine::SceneObject& rock = world.create_object("Rock", &plane.transform());
    engine::SceneObject& wall = world.create_object("Wall", &map.transform());
    {
        engine::World::LoadBatch batch(world);  // the shapes are read as they start
        // All three objects get the same cube, so the kind of shape cannot be what spares Plane.
        for (engine::SceneObject* o : {&plane, &rock, &wall})
            o->add_component<engine::MeshCollider>().primitive = "cube";
    }
    chain->map = map;
    world.step();
    chain->DeactiveAllMeshCollider();
    // The shapes are looked up a step after the call, so the test does not depend on whether a
    // component goes at once or at the end of the frame.
    world.step();
    EXPECT_NE(plane.get_component<engine::MeshCollider>(), nullptr);
    EXPECT_EQ(rock.get_component<engine::MeshCollider>(), nullptr) << "a Plane's child loses it";
    EXPECT_EQ(wall.get_component<engine::MeshCollider>(), nullptr);
}

using Level3ChainTest = ChainTest<TaskLevel3Manager>;

TEST_F(Level3ChainTest, ThePistolAndTheEnemiesComeWithTheirItemsAndGoWithTheLastEnemy) {
    build(2);
    items[0]->itemName = ItemName::gun;
    items[1]->itemName = ItemName::egge;
    engine::SceneObject& shoot = world.create_object("shootBtn");
    controls->shootBtn = shoot.add_component<engine::Button>();
    // The button starts hidden, so its appearance after the first take is due to the gun.
    shoot.set_active(false);
    world.step();
    take(*items[0]);
    EXPECT_FALSE(items[0]->object().active_self()) << "taken, hidden";
    EXPECT_TRUE(shoot.active_self()) << "the pistol's button comes with the pistol";
    take(*items[1]);
    EXPECT_FALSE(items[1]->object().active_self());
    // The test gives the chain no enemies of its own and makes the call directly, after both
    // takes.
    chain->IsKillAllEnemies();
    EXPECT_FALSE(shoot.active_self());
}

using Level8ChainTest = ChainTest<TaskLevel8Manager>;

TEST_F(Level8ChainTest, FoodChangesItsLookAndIsNeverOfferedAgainWhileRiceGoes) {
    build(2);
    items[0]->itemName = ItemName::iron;  // the same kind as posFood
    items[1]->itemName = ItemName::rice;
    engine::SceneObject& fresh = world.create_object("Fresh", &items[0]->transform());
    engine::SceneObject& old = world.create_object("Old", &items[0]->transform());
    // Fresh starts hidden and Old shown, so the take has to change both children for the checks to
    // hold.
    fresh.set_active(false);
    world.step();
    take(*items[0]);
    // Food stays visible after its take, so this flag, and not the object's visibility, records
    // that it has been used.
    EXPECT_TRUE(items[0]->isOpend);
    EXPECT_TRUE(items[0]->object().active_self()) << "changed where it stands";
    EXPECT_TRUE(fresh.active_self());
    EXPECT_FALSE(old.active_self());
    // Rice is the second entry, so it can be taken only because the food's take moved the chain
    // on.
    take(*items[1]);
    EXPECT_FALSE(items[1]->object().active_self());
}

}  // namespace
