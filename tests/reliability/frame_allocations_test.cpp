// A steady frame allocates nothing. The battle with the fire button held down, for each gun at
// its highest rate: once every kind of event of a battle has happened (the pools grown to the
// bullets a gun keeps in the air, the boss's first attacks, the camera's shakes), 600 frames
// are counted. The level is one whose boss outlasts them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "engine/script/script.h"
#include "game/data/pref_data.h"
#include "game/train/boss.h"
#include "game/train/gun_control.h"
#include "game/train/train_control.h"
#include "tests/reliability/counting_allocator.h"

namespace {

using namespace engine;

constexpr int kCountedFrames = 600;

void run_script(World& world, const std::string& text) {
    std::ostringstream out, report;
    ASSERT_EQ(ScriptRunner(world, out, report).run_text(text, "battle.script"), 0) << report.str();
}

TEST(FrameAllocations, ABattleFrameWithTheFireHeldAllocatesNothing) {
    for (const int gun : {0, 1, 2, 3}) {
        World world;
        run_script(world, "store clear\nseed 1");
        PrefData::cur_level(5);
        PrefData::SetOwnedGun(gun);
        PrefData::cur_gun_train(gun);
        PrefData::SetGunRateLevel(gun, 4);
        const long loading = counting::allocations_during([&] {
            run_script(world,
                       "load battle_test\nframes 1\ncall TurnOnTrain.TurnOn\nwait 1\n"
                       "call TrainBattle.StartBattle\npress CanvasTrain/FireButton\nwait 18");
        });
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

}  // namespace
