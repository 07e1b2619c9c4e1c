// The autoplay bot on the shipped levels: it wins them through the input layer alone, and the
// same seed plays the same run, row for row.
#include <gtest/gtest.h>

#include <sstream>

#include "app/autoplay.h"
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

}  // namespace
