// The player on the foot test scene: the pickup offer measured from the pistol, the train's
// volume, the jump and the air force, the pitch limits of SetCam, and death.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/joystick.h"
#include "game/foot/gun.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_controller.h"
#include "game/foot/player_movement.h"
#include "tests/game/foot/foot_fixture.h"
#include "tests/support/run_until.h"

namespace {

// Runs the player's parts together in the loaded scene. The scene has to be loaded before the
// lookups, which throw when a path or component is missing, so a renamed object fails here and not
// in the middle of a test.
class PlayerTest : public foot_test::FootTest {
  protected:
    void SetUp() override {
        load_foot_test();
        player = &component<PlayerController>("Player");
        movement = &component<PlayerMovement>("Player");
        cam = &component<PlayerCam>("Player/View");
        gun = &component<Gun>("Player/View/Pistol");
    }
    // Reads the offer from the button's own active flag, the result the player sees.
    bool pickup_offered() { return object("CanvasInGame/UiGamePlay/pickUpBtn").active_self(); }

    PlayerController* player = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerCam* cam = nullptr;
    Gun* gun = nullptr;
};

TEST_F(PlayerTest, AnItemIsOfferedOnlyStrictlyWithinReachOfThePistol) {
    // The key on the line of sight, 2 m ahead of the view.
    engine::Transform& key = object("Items/Key").transform();
    const engine::Transform& view = cam->transform();
    key.set_position(view.position() + view.forward() * 2.0f);
    world.step_frames(2);
    // Measured after the frames have run and from the pistol, not from the view, because the
    // pistol is where the offer is measured from. The cases are built around this value and do not
    // depend on the scene's exact layout.
    const float reach = glm::distance(key.position(), gun->transform().position());
    struct Case {
        float distancePickUp;
        float pistol_back;  // how far the pistol is moved back in the view
        bool offered;
    };
    const Case cases[] = {
        {reach, 0.0f, false},          // exactly at the distance: not yet
        {reach + 0.01f, 0.0f, true},   // slightly nearer: offered
        {reach + 0.01f, 0.3f, false},  // the same view, the pistol farther: not offered
        {reach + 0.4f, 0.3f, true},
    };
    // Saved once, so that each case moves the pistol from its original place and the offsets do
    // not add up.
    const engine::Vec3 pistol = gun->transform().local_position();
    for (const Case& c : cases) {
        player->distancePickUp = c.distancePickUp;
        gun->transform().set_local_position(pistol - engine::Vec3(0, 0, c.pistol_back));
        world.step_frames(2);
        // The aim must hold the key in every case; otherwise a missing offer could come from a
        // lost target and not from the distance.
        EXPECT_EQ(gun->objectRayCastHit.get(), &key.object());
        EXPECT_EQ(pickup_offered(), c.offered)
            << c.distancePickUp << " " << c.pistol_back << " " << reach;
    }
    // Turned to the sky the aim keeps what it hit and so does the button.
    cam->xRotation = -70;
    // The new pitch reaches the view through SetCam, so the aim is turned before the next frames
    // run.
    cam->SetCam();
    world.step_frames(2);
    EXPECT_EQ(gun->objectRayCastHit.get(), &key.object());
    EXPECT_TRUE(pickup_offered());
}

TEST_F(PlayerTest, TheTrainsVolumeCarriesThePlayerAndLeavingItLetsGo) {
    engine::SceneObject& jump = object("CanvasInGame/UiGamePlay/jumbBtn");
    engine::SceneObject& train = object("Train");
    // Placed inside the train's volume directly; the frames after it let the overlap be noticed.
    player->transform().set_position(engine::Vec3(0, 0.9f, -2));
    world.step_frames(2);
    EXPECT_TRUE(player->isOnTrain);
    EXPECT_EQ(player->transform().parent(), &train.transform());
    EXPECT_FALSE(jump.active_self());
    EXPECT_FALSE(object("Train/JumpMarker").active_self()) << "the train knows the player is on";
    // The player becomes a child of the train but keeps its world position. Had -2 been taken over
    // as a local value, the player would jump by the train's own offset.
    EXPECT_NEAR(player->transform().position().z, -2, 0.05) << "kept where it stood";

    player->transform().set_position(engine::Vec3(-6, 0.9f, -2));
    world.step_frames(2);
    EXPECT_FALSE(player->isOnTrain);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(jump.active_self());
    EXPECT_NEAR(player->transform().position().x, -6, 0.05);
}

// The air force only reaches a body that jumped; a player still never flies.
TEST_F(PlayerTest, AJumpingPlayerSteersWithTheReducedAirForce) {
    auto& stick = component<engine::Joystick>("CanvasInGame/UiGamePlay/Joystick");
    const engine::RigidBody& body = component<engine::RigidBody>("Player");
    struct Result {
        float travelled;
        float apex;
    };
    // Makes one jump with the given air force and returns the distance along x and the height
    // gained. The stick is pushed only after the jump has begun, so force on the ground does not
    // add to the distance.
    auto jump_forward = [&](float airMultiplier) {
        movement->airMultiplier = airMultiplier;
        const engine::Vec3 start = player->transform().position();
        // isJumb is the request and isJumbing the state: one step turns the first into the second.
        movement->isJumb = true;
        world.step();
        EXPECT_TRUE(movement->isJumbing);
        stick.set_axes({0, 1});
        float apex = start.y;
        // The condition does double duty: on each check it also records the highest point so far.
        // It ends the wait once the body is falling and isJumbing has been cleared, with 3 seconds
        // as the limit.
        const double airborne = test_support::seconds_until(
            world,
            [&] {
                apex = std::max(apex, player->transform().position().y);
                return body.velocity().y < 0 && !movement->isJumbing;
            },
            3.0);
        EXPECT_GT(airborne, 0.3) << "in the air for a while";
        stick.set_axes({0, 0});
        // Taken before the frames below, so drifting to a stop is not counted; those frames then
        // let the next jump start from rest.
        const Result result{player->transform().position().x - start.x, apex - start.y};
        world.step_frames(60);  // stand still again
        return result;
    };
    // The jump without air force is the baseline, so the checks compare two jumps and need no
    // exact distances.
    const Result without = jump_forward(0.0f);
    const Result with = jump_forward(0.4f);
    EXPECT_GT(with.travelled, without.travelled + 0.5f) << without.travelled;
    EXPECT_LT(with.apex, without.apex + 0.05f) << "the air force does not lift";
    EXPECT_LT(with.apex, 1.5f);
}

TEST_F(PlayerTest, AJumpPressedInTheAirHappensOnLanding) {
    const engine::RigidBody& body = component<engine::RigidBody>("Player");
    movement->isJumb = true;
    world.step_frames(3);
    // The request is cleared when the jump is carried out, which is how the rest of this test
    // tells a waiting press from one already used.
    EXPECT_FALSE(movement->isJumb);
    EXPECT_GT(body.velocity().y, 1);
    movement->isJumb = true;  // pressed again at the top of the jump
    world.step_frames(10);
    EXPECT_TRUE(movement->isJumb) << "waits in the air";
    const double landed = test_support::seconds_until(
        world, [&] { return !movement->isJumb; }, 3);
    // More than a tenth of a second must pass, which shows the press waited for the ground and was
    // not used up in the air.
    EXPECT_GT(landed, 0.1);
    world.step_frames(3);
    EXPECT_GT(body.velocity().y, 1) << "the second jump";
}

// The pitch is held between -70 and 50: 80 becomes 50, -100 becomes -70 and 20 stays. The clamped
// value is written back to xRotation, so a further drag starts from the limit and not from beyond
// it.
TEST_F(PlayerTest, SetCamKeepsThePitchWithinItsLimitsRelativeToTheParent) {
    for (const auto& [asked, kept] :
         std::vector<std::pair<float, float>>{{80, 50}, {-100, -70}, {20, 20}}) {
        cam->xRotation = asked;
        cam->yRotation = 30;
        cam->SetCam();
        EXPECT_FLOAT_EQ(cam->xRotation, kept);
        const engine::Vec3 angles = cam->transform().local_euler_angles();
        // Euler angles can come back as 0 to 360, so an upward pitch of -70 reads as 290;
        // subtracting 360 makes it comparable with the value asked for.
        EXPECT_NEAR(engine::Vec3(angles.x > 180 ? angles.x - 360 : angles.x, angles.y, 0).x, kept,
                    1e-3);
        EXPECT_NEAR(angles.y, 30, 1e-3);
    }
}

// Health starts at 1000: nineteen hits leave 50 and the twentieth 0, which is death. The further
// 100 still lowers health, to -100, but must not end the level again.
TEST_F(PlayerTest, TwentyHitsOfFiftyKillOnceAndEndTheLevelOnce) {
    foot_test::RecordingHud& hud = add_hud();
    // Gives the newly added overlay a frame in the world before the first hit.
    world.step();
    for (int i = 0; i < 19; ++i) player->Damage(50);
    EXPECT_EQ(player->statePlayer, PlayerController::StatePlayer::Living);
    player->Damage(50);
    EXPECT_EQ(player->statePlayer, PlayerController::StatePlayer::Die);
    player->Damage(100);
    EXPECT_FLOAT_EQ(player->health, -100);
    // The whole list is compared, so a second ShowEnd or any other recorded HUD call would fail as
    // well.
    EXPECT_EQ(hud.calls, (std::vector<std::string>{"ShowEnd(false)"}));
    EXPECT_FALSE(object("CanvasInGame/UiGamePlay/shootBtn").active_self());
    EXPECT_FALSE(object("CanvasInGame/UiGamePlay/Joystick").active_self());
}

}  // namespace
