// A steady frame allocates nothing: in the battle with the fire button held down, and on foot
// with a crowd of enemies chasing the player.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/instantiate.h"
#include "engine/script/field_path.h"
#include "engine/script/script.h"
#include "engine/ui/rect_transform.h"
#include "game/data/pref_data.h"
#include "game/foot/enemy_controller.h"
#include "game/foot/game_controller.h"
#include "game/foot/morvath_enemy.h"
#include "game/foot/player_cam.h"
#include "game/foot/player_controller.h"
#include "game/train/boss.h"
#include "game/train/gun_control.h"
#include "game/train/train_control.h"
#include "game/train/train_gun_shoot.h"
#include "tests/reliability/counting_allocator.h"

namespace {

using namespace engine;

constexpr int kCountedFrames = 600;

void run_script(World& world, const std::string& text) {
    std::ostringstream out, report;
    ASSERT_EQ(ScriptRunner(world, out, report).run_text(text, "battle.script"), 0) << report.str();
}

// A fresh store whose player owns `gun` at its highest rate, at a level whose boss outlasts
// the frames counted; then the battle with the fire held.
void own_gun(World& world, int gun) {
    run_script(world, "store clear\nseed 1");
    PrefData::cur_level(5);
    PrefData::SetOwnedGun(gun);
    PrefData::cur_gun_train(gun);
    PrefData::SetGunRateLevel(gun, 4);
}
const std::string kFireHeldBattle =
    "load battle_test\nframes 1\ncall TurnOnTrain.TurnOn\nwait 1\n"
    "call TrainBattle.StartBattle\npress CanvasTrain/FireButton\n";

// The battle, for each gun at its highest rate: once every kind of event of a battle has
// happened (the pools grown to the bullets a gun keeps in the air, the boss's first attacks,
// the camera's shakes), 600 frames are counted. The level is one whose boss outlasts them.
TEST(FrameAllocations, ABattleFrameWithTheFireHeldAllocatesNothing) {
    for (const int gun : {0, 1, 2, 3}) {
        World world;
        own_gun(world, gun);
        const long loading =
            counting::allocations_during([&] { run_script(world, kFireHeldBattle + "wait 18"); });
        EXPECT_GT(loading, 0) << "the counter sees the load";

        const long allocations =
            counting::allocations_during([&] { world.step_frames(kCountedFrames); });
        EXPECT_EQ(allocations, 0) << "gun " << gun;
        EXPECT_FALSE(TrainControl::instance->dead || Boss::instance->dead)
            << "gun " << gun << ": the frames counted were frames of the battle";
        EXPECT_FALSE(GunControl::instance->cur_gun->bullet_pool->actives.empty())
            << "gun " << gun << ": bullets in flight";
    }
}

// The battle with hundreds of bullets in the air: besides the gatling's fire, one more shot a
// frame, turned to fly up past everything, until 300 fly; then as many as come back, until
// the pool has grown to them and the boss's first attacks were seen.
TEST(FrameAllocations, ABattleFrameWithHundredsOfBulletsInFlightAllocatesNothing) {
    constexpr int kGun = 1;
    constexpr std::size_t kInFlight = 300;
    World world;
    own_gun(world, kGun);
    run_script(world, kFireHeldBattle);
    TrainGunShoot& gun = *GunControl::instance->cur_gun;
    const auto& actives = gun.bullet_pool->actives;
    int frames = 0;
    const auto play = [&] {
        if (actives.size() < kInFlight) {
            gun.Shoot();
            if (!actives.empty() && actives.back())
                actives.back()->transform().set_euler_angles(Vec3(90.0f, 0.0f, 0.0f));
        }
        world.step();
        ++frames;
    };
    while (actives.size() < kInFlight && frames < 1000) play();
    const int filled = frames;
    while (frames < filled + 6 * 60 || frames < 18 * 60) play();

    EXPECT_EQ(counting::allocations_during([&] {
                  for (int i = 0; i < kCountedFrames / 2; ++i) play();
              }),
              0);
    EXPECT_FALSE(TrainControl::instance->dead || Boss::instance->dead)
        << "the frames counted were frames of the battle";
    EXPECT_GE(actives.size(), kInFlight - 5) << "bullets in flight";
}

// On foot: foot_test with 20 enemies chasing the player, none stopping to attack, and the
// monster walking its path; the player walks a wide circle, turning the view a little each
// frame, and fires the pistol twice a second through the shoot button. After a second of it
// (the crowd gathered), 600 frames are counted: the pairs, contacts and islands of the
// physics grow to their most in these, if nothing made room for them at set-up.
TEST(FrameAllocations, AFrameOnFootWithEnemiesChasingAllocatesNothing) {
    constexpr int kEnemies = 20;
    World world;
    run_script(world,
               "store clear\nstore set start_game 1\nseed 1\nload foot_test\nframes 3\n"
               "call TrailerCamLevel.Complete\njoystick 0 1");
    GameController& game = *GameController::Instance;
    SceneObject& first = game.listEnemies.front()->object();
    for (int i = static_cast<int>(game.listEnemies.size()); i < kEnemies; ++i) {
        SceneObject& copy = instantiate(first, first.transform().parent());
        copy.transform().set_position(
            Vec3(-34.0f + 3.0f * static_cast<float>(i % 10), 0.0f, i < 10 ? -14.0f : 14.0f));
        EnemyController& enemy = *copy.get_component<EnemyController>();
        enemy.id = i;
        game.listEnemies.emplace_back(enemy);
    }
    for (const Ref<EnemyController>& enemy : game.listEnemies) enemy->distanceAttackPlayer = 0;

    // The monster neither sees nor touches the player (its check volume and its body's
    // trigger off): wherever the player's circle goes (float results differ a little between
    // compilers), it keeps to its path and the player lives.
    SceneObject& monster = world.find_first<MorvathEnemy>()->object();
    Transform* check = monster.transform().find("Check");
    ASSERT_TRUE(check);
    check->object().set_active(false);
    monster.get_component<SphereCollider>()->set_enabled(false);

    PlayerController& player = *PlayerController::instance;
    const std::optional<UiFrame> button =
        frame_of(*find_object_path(world, "CanvasInGame/UiGamePlay/shootBtn"));
    ASSERT_TRUE(button);
    const Vec2 shoot = button->screen_rect().center();
    auto play = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            player.playerCam->yRotation += 0.75f;
            player.playerCam->SetCam();
            if (frame % 30 == 0) Input::of(world).queue_pointer_down(shoot);
            if (frame % 30 == 1) Input::of(world).queue_pointer_up(shoot);
            world.step();
        }
    };
    play(60);
    const Vec3 monster_was = monster.transform().position();

    EXPECT_EQ(counting::allocations_during([&] { play(kCountedFrames); }), 0);
    EXPECT_EQ(player.statePlayer, PlayerController::StatePlayer::Living)
        << "the frames counted were frames on foot";
    EXPECT_FALSE(monster.get_component<NavAgent>()->enabled()) << "the monster walks its path";
    EXPECT_GT(glm::distance(monster.transform().position(), monster_was), 1.0f);
    int hit = 0, running = 0;
    for (const Ref<EnemyController>& enemy : game.listEnemies) {
        if (enemy->health < 1000.0f) ++hit;
        if (enemy->object().active_self() && glm::length(enemy->agent->velocity()) > 1.0f)
            ++running;
    }
    EXPECT_GT(hit, 0) << "the pistol hit enemies";
    EXPECT_GT(running, kEnemies / 2) << "the enemies still chased";
}

}  // namespace
