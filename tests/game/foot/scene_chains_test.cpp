// The chains that play a short scene (the bearer of level 6, the teens of level 7), and the
// camera that trails a target.
#include <gtest/gtest.h>

#include "engine/anim/animation_controller.h"
#include "engine/core/transform.h"
#include "game/foot/camera_follow.h"
#include "game/foot/game_controller.h"
#include "game/foot/item.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_controller.h"
#include "game/foot/player_movement.h"
#include "game/foot/task_level6_manager.h"
#include "game/foot/task_level7_manager.h"
#include "game/foot/ui_game_play.h"
#include "tests/game/foot/foot_fixture.h"
#include "tests/support/run_until.h"

namespace {

// The state names must match those the chains play, spelling included. None of the tests expects
// Idle, so each expected state shows that the chain chose it.
engine::AnimationController& animated(engine::SceneObject& o) {
    auto& anim = o.add_component<engine::AnimationController>();
    engine::AnimationLayer layer;
    for (const char* name : {"Idle", "Walk", "Injured Idle", "Praying", "day dua"})
        layer.states.push_back({name, 1.0f, true, {}, {}});
    anim.layers = {layer};
    return anim;
}

class SceneChainTest : public foot_test::FootTest {
  protected:
    // The player (with view and movement), the hub with its on-foot interface, and one item.
    template <class Chain>
    Chain& build(ItemName kind) {
        // The batch closes when build returns. The fields that belong to one chain, such as Bearer
        // or teenGirl, are therefore set by the test afterwards, and must be in place before its
        // first step.
        engine::World::LoadBatch batch(world);
        world.create_object("Controls").add_component<UiGamePlay>();
        engine::SceneObject& body = world.create_object("Player");
        player = &body.add_component<PlayerController>();
        player->playerMovement = body.add_component<PlayerMovement>();
        // The view is a child of the player's object, so it goes out of the scene with the player
        // when the player is hidden.
        player->playerCam =
            world.create_object("View", &body.transform()).add_component<PlayerCam>();
        missionUi = &world.create_object("MissionUi");
        game = &world.create_object("Game").add_component<GameController>();
        game->missionUi = *missionUi;
        item = &world.create_object("Item").add_component<Item>();
        item->itemName = kind;
        // The scene's camera is an object of its own, outside the player, so it can show the walk
        // while the player is hidden.
        camera1 = &world.create_object("SceneCamera");
        camera1->set_active(false);
        tail = &world.create_object("Tail").transform();
        // The walkers start at the origin, so their z runs from 0 to 20 and tells how far they
        // have come.
        tail->set_position(engine::Vec3(10, 0, 20));
        Chain& chain = world.create_object("Quest").add_component<Chain>();
        // One quest item and the lever make two entries, which is the taskNumb + 1 that a chain
        // needs.
        chain.listsItemsPickUp = {item->transform(), world.create_object("Lever").transform()};
        chain.taskNumb = 1;
        chain.camera1 = *camera1;
        // This angle and the position below differ from where the player starts, so finding them
        // at the end shows that the scene put the player back on purpose.
        chain.rotationYCamplayer = 200;
        chain.posPlayer = engine::Vec3(3, 1, 4);
        chain.pepeleOntrain = world.create_object("People");
        chain.pepeleOntrain->set_active(false);
        game->taskManager = chain;
        return chain;
    }
    void take(TaskManager& chain) {
        // The interface is reached through the shared instance, so build must have made its
        // UiGamePlay before this runs.
        GameplayButtons::instance->pickUpObj = item->object();
        chain.DoneAndNextTask();
    }

    PlayerController* player = nullptr;
    GameController* game = nullptr;
    engine::SceneObject* missionUi = nullptr;
    engine::SceneObject* camera1 = nullptr;
    engine::Transform* tail = nullptr;
    Item* item = nullptr;
};

TEST_F(SceneChainTest, TheBearerWalksToTheTrainWhileThePlayerWaitsThenThePlayerComesBack) {
    auto& chain = build<TaskLevel6Manager>(ItemName::casualty);
    engine::SceneObject& bearer = world.create_object("Bearer");
    bearer.set_active(false);
    chain.Bearer = bearer;
    chain.PosTailTrains = *tail;
    // The walk lasts 2 seconds. The test looks at it after 1.0 second, when it is under way, and
    // again after 2.1, just past its end.
    chain.timeMoveBearer = 2;
    chain.player = player->object();
    engine::SceneObject& teen = world.create_object("Teen");
    animated(teen);
    chain.teenNamdaydua = teen;
    world.step();
    // The player is given control first, so isHandle turning false below is the work of the take.
    player->ControllerPlayer(true);

    // The checks that follow come before any further step, so the whole switch to the scene has to
    // happen inside this call.
    take(chain);
    EXPECT_FALSE(item->object().active_self()) << "the casualty is carried away";
    EXPECT_FALSE(player->playerCam->isHandle);
    EXPECT_FALSE(missionUi->active_self());
    EXPECT_TRUE(camera1->active_self());
    EXPECT_FALSE(player->object().active_self());
    EXPECT_TRUE(bearer.active_self());
    EXPECT_EQ(teen.get_component<engine::AnimationController>()->current_state(0), "day dua");

    world.step_seconds(1.0);
    EXPECT_GT(bearer.transform().position().z, 1) << "on its way, the player still away";
    // The bounds are wide on purpose: they show that the bearer has left the start and not yet
    // reached z 20, without fixing the pace of the walk.
    EXPECT_LT(bearer.transform().position().z, 19);
    EXPECT_FALSE(player->object().active_self());
    world.step_seconds(1.1);
    EXPECT_TRUE(player->object().active_self());
    EXPECT_TRUE(player->playerCam->isHandle);
    EXPECT_TRUE(missionUi->active_self());
    EXPECT_FALSE(camera1->active_self());
    EXPECT_FALSE(bearer.active_self());
    EXPECT_EQ(player->transform().position(), engine::Vec3(3, 1, 4));
    EXPECT_FLOAT_EQ(player->playerCam->yRotation, 200);
    EXPECT_TRUE(chain.pepeleOntrain->active_self());
}

TEST_F(SceneChainTest, TheTeensWalkToTheTrainAndASecondLaterThePlayerIsBack) {
    auto& chain = build<TaskLevel7Manager>(ItemName::allTeen);
    // The chain is handed the two teens but not this parent, yet the parent is what must be hidden
    // at the end.
    engine::SceneObject& group = world.create_object("Teens");
    engine::SceneObject& girl = world.create_object("Girl", &group.transform());
    engine::SceneObject& boy = world.create_object("Boy", &group.transform());
    animated(girl);
    animated(boy);
    chain.teenGirl = girl;
    chain.teenBoy = boy;
    chain.posTailTrain = *tail;
    // The walk ends at 2 seconds and the player returns at 3. The checks at 2.1 and 3.1 seconds
    // fall just after each of these moments.
    chain.timeMove = 2;
    world.step();
    // These poses are set by the first step, before anything is taken.
    EXPECT_EQ(girl.get_component<engine::AnimationController>()->current_state(0), "Injured Idle");
    EXPECT_EQ(boy.get_component<engine::AnimationController>()->current_state(0), "Praying");

    take(chain);
    EXPECT_TRUE(item->object().active_self()) << "the teens item stays";
    EXPECT_FALSE(player->object().active_self());
    EXPECT_FALSE(missionUi->active_self());
    EXPECT_EQ(girl.get_component<engine::AnimationController>()->current_state(0), "Walk");
    world.step_seconds(2.1);
    EXPECT_EQ(girl.transform().position(), tail->position());
    // The boy stops 0.3 short of the tail along z, at 20 - 0.3 = 19.7, so the two do not stand
    // inside each other. The tolerance covers float rounding.
    EXPECT_NEAR(boy.transform().position().z, 19.7, 1e-4) << "just short of the girl";
    // He began in Praying, so this pose shows that arrival gives him a new state and not his first
    // one back.
    EXPECT_EQ(boy.get_component<engine::AnimationController>()->current_state(0), "Injured Idle");
    EXPECT_FALSE(player->object().active_self()) << "a second to look at them";
    world.step_seconds(1.0);
    EXPECT_TRUE(player->object().active_self());
    EXPECT_FALSE(group.active_self());
    EXPECT_FALSE(camera1->active_self());
    EXPECT_EQ(player->transform().position(), engine::Vec3(3, 1, 4));
    EXPECT_FLOAT_EQ(player->playerCam->yRotation, 200);
}

using CameraFollowTest = foot_test::FootTest;

TEST_F(CameraFollowTest, TrailsItsTargetFromBehindAndFacesIt) {
    engine::SceneObject& target = world.create_object("Target");
    target.transform().set_position(engine::Vec3(0, 0, 10));
    auto& follow = world.create_object("Camera").add_component<CameraFollow>();
    follow.target = target.transform();
    // The offset is read in the target's own frame: y is the height above it and z the distance
    // behind it. With the target at z 10 and no turn, the camera belongs at (0, 2, 10 - 5).
    follow.offset = engine::Vec3(0, 2, 5);
    follow.speed = 3;
    // The camera approaches its place over time, so the test gives it 5 seconds to settle and
    // allows 0.01 for what is left.
    world.step_seconds(5.0);
    EXPECT_NEAR(glm::distance(follow.transform().position(), engine::Vec3(0, 2, 5)), 0, 0.01);
    // The target turns about: the camera swings round behind it and keeps facing it.
    target.transform().set_euler_angles(engine::Vec3(0, 90, 0));
    world.step_seconds(5.0);
    // A yaw of 90 turns the target's forward from +z to +x, so behind it is now -x: x is 0 - 5 =
    // -5, while the height stays 2 and z stays 10.
    EXPECT_NEAR(glm::distance(follow.transform().position(), engine::Vec3(-5, 2, 10)), 0, 0.01);
    EXPECT_NEAR(follow.transform().euler_angles().y, 90, 0.5);
}

}  // namespace
