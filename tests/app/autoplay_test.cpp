// The autoplay bot on the shipped levels: it wins them through the input layer alone, the same
// seed plays the same run, row for row, and it can buy and win with the dearer train and gun.
#include <gtest/gtest.h>

#include <sstream>

#include "app/autoplay.h"
#include "engine/core/time.h"
#include "engine/platform/platform.h"
#include "engine/scene/content.h"
#include "engine/store/store.h"
#include "game/data/pref_data.h"

namespace {

std::string table(const app::AutoplayRun& run) {
    std::ostringstream out;
    app::print_autoplay_table(out, run);
    return out.str();
}

TEST(Autoplay, SameSeedSameTable) {
    engine::Content::set_default_root(MORVATH_CONTENT_DIR);
    const app::AutoplayRun first = app::play_autoplay_headless(1, 2, 7);
    const app::AutoplayRun again = app::play_autoplay_headless(1, 2, 7);
    ASSERT_EQ(first.results.size(), 2u);
    EXPECT_TRUE(app::all_won(first)) << table(first);
    EXPECT_EQ(table(first), table(again));
    EXPECT_EQ(first.frames, again.frames);
    // What the table says is what the store holds: level 2 paid its coins and level 3 is next.
    EXPECT_EQ(first.results[0].coins_before, 0);
    EXPECT_EQ(first.results[1].coins_before, first.results[0].coins_after);
    EXPECT_GT(first.results[1].coins_after, first.results[1].coins_before);
    EXPECT_EQ(again.results[1].coins_after, PrefData::cur_coin());
    EXPECT_EQ(PrefData::cur_level(), 2);
    for (const app::LevelResult& r : first.results) {
        EXPECT_GT(r.foot_seconds, 0.0) << "level " << r.level;
        EXPECT_GT(r.battle_seconds, 0.0) << "level " << r.level;
    }
}

// Shopping before level 1 with 3000 coins and the second train owned: the dearest train it
// owns, the dearest gun the coins pay for (the rocket pod, whose rockets fly an arc that the
// bot has to lob onto the boss), and the level won with them.
TEST(Autoplay, BuysTheDearestAndWinsWithIt) {
    engine::Content::set_default_root(MORVATH_CONTENT_DIR);
    engine::Platform::current().reset();
    engine::Store::install(engine::Store::in_memory());
    PrefData::cur_coin(3000);
    PrefData::SetTrain(1);
    engine::World world(std::make_unique<engine::VirtualClock>(), 1);
    // Level 1 takes about a minute of game time; a bot that misses the boss never ends it.
    const app::AutoplayRun run = app::play_autoplay(
        world, 1, 1, [&world] { return world.time().time() < 240.0; }, app::Shopping::Dearest);
    ASSERT_EQ(run.results.size(), 1u) << table(run);
    EXPECT_TRUE(app::all_won(run)) << table(run);
    EXPECT_EQ(run.results[0].coins_before, 0);
    EXPECT_EQ(run.results[0].train, "Iron Horse");
    EXPECT_EQ(run.results[0].gun, "Rocket Pod");
    EXPECT_TRUE(PrefData::GetGunTrain(2));
    EXPECT_EQ(PrefData::cur_gun_train(), 2);
    EXPECT_EQ(PrefData::cur_train(), 1);
    EXPECT_EQ(run.results[0].deaths, 0) << table(run);
}

}  // namespace
