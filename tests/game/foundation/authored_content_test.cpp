// The committed content: the records hold what the game expects, the guns' summaries are
// the recomputed ones, and the foundation's test scene resolves every clip of SoundControl.
#include <filesystem>
#include <set>

#include "engine/audio/clip_library.h"
#include "engine/reflect/registry.h"
#include "engine/scene/record_database.h"
#include "engine/scene/scene_manager.h"
#include "game/data/content_records.h"
#include "game/foundation/sound_control.h"
#include "tests/game/foundation/foundation_fixture.h"

using namespace engine;
using namespace foundation_test;

namespace {

// The database hands out pointers to its records, while CheckContent takes lists of values. The
// copies keep the database's order, which the checks on the first train and first gun rely on.
template <class T>
std::vector<T> copies(const RecordDatabase& records) {
    std::vector<T> out;
    for (const T* r : records.all<T>()) out.push_back(*r);
    return out;
}

class AuthoredContentTest : public FoundationTest {
  protected:
    // The test framework builds a new fixture for each test, so each one reads the committed
    // records afresh.
    AuthoredContentTest() { records.load(std::filesystem::path(MORVATH_CONTENT_DIR) / "data"); }
    RecordDatabase records;
};

TEST_F(AuthoredContentTest, RecordsHoldWhatTheGameExpects) {
    const auto trains = copies<TrainData>(records);
    const auto guns = copies<GunData>(records);
    const auto levels = copies<LevelData>(records);
    const auto bosses = copies<BossData>(records);
    // This has to stop the test on failure, because bosses[0] is read on the next line.
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_EQ(CheckContent(trains, guns, bosses[0], levels), std::vector<std::string>{});

    EXPECT_EQ(trains.size(), 3u);
    EXPECT_EQ(trains[0].unlock_price, 0) << "the first train is free";
    for (const TrainData& t : trains)
        for (const auto* list : {&t.hps, &t.oils}) {
            // The first level of each upgrade list is free, and from there each value must be
            // strictly greater than the one before.
            EXPECT_EQ(list->front().price, 0) << t.name;
            for (std::size_t i = 1; i < list->size(); ++i)
                EXPECT_GT((*list)[i].value, (*list)[i - 1].value) << t.name << " level " << i;
        }

    std::set<GunType> types;
    for (const GunData& g : guns) types.insert(g.type);
    // The set drops repeats, so its size is the number of distinct types.
    EXPECT_EQ(types.size(), 4u) << "one gun of each type";
    EXPECT_EQ(guns[0].unlock_price, 0);

    ASSERT_EQ(levels.size(), 15u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Each level lasts 5 longer than the one before: 180, 185 and so on, up to 180 + 5 * 14 =
        // 250 for the fifteenth.
        EXPECT_EQ(levels[i].time, 180 + 5 * static_cast<int>(i));
        EXPECT_GE(levels[i].quests.size(), 3u);
        EXPECT_LE(levels[i].quests.size(), 5u);
    }
}

TEST_F(AuthoredContentTest, GunSummariesAreTheRecomputedOnes) {
    for (const GunData* gun : records.all<GunData>()) {
        GunData recomputed = *gun;
        // Both summaries are emptied first, so the committed values cannot leak into the result.
        // After a change to a gun's figures, its stored summaries have to be brought up to date
        // too.
        recomputed.min.clear();
        recomputed.max.clear();
        recomputed.RecomputeSummaries();
        EXPECT_EQ(gun->min, recomputed.min) << gun->name;
        EXPECT_EQ(gun->max, recomputed.max) << gun->name;
    }
}

TEST_F(AuthoredContentTest, TheTestSceneGivesSoundControlEveryClip) {
    SceneManager::of(world).load_now("foundation_test");
    SoundControl* sound = SoundControl::instance.get();
    ASSERT_NE(sound, nullptr);
    const TypeInfo* type = Registry::instance().find("SoundControl");
    // The fields come from the registry, so a field later registered on SoundControl is checked
    // here without a change to the test.
    for (const FieldInfo* field : type->fields()) {
        if (field->read_only) continue;
        const Json value = field->write(sound, WriteContext());
        EXPECT_FALSE(value.is_null()) << field->name << " is set";
    }
    EXPECT_EQ(sound->boss_attacks.size(), 3u);
    // A list does not come out as null just because an entry is, so the loop above cannot vouch
    // for the clips inside it.
    for (const auto& clip : sound->boss_attacks) EXPECT_NE(clip, nullptr);
    EXPECT_EQ(sound->sound_sources.size(), 3u);
}

TEST_F(AuthoredContentTest, EveryClipRecipeRenders) {
    const std::filesystem::path audio = std::filesystem::path(MORVATH_CONTENT_DIR) / "audio";
    int recipes = 0;
    // The comparison adds 1 for each .json file and 0 for others.
    for (const auto& entry : std::filesystem::directory_iterator(audio))
        recipes += entry.path().extension() == ".json";
    ClipLibrary library(8000);
    // The library reports how many clips it loaded, so a recipe that does not render makes the two
    // counts differ.
    EXPECT_EQ(library.load_directory(audio), recipes);
    for (const char* loop : {"music", "spider_walk"}) {
        ASSERT_NE(library.find(loop), nullptr) << loop;
        EXPECT_GE(library.find(loop)->length(), 1.0) << loop;
    }
}

}  // namespace
