// PopupWinTrain.Continue on a build list of stand-in scenes: the menu at 0, a level scene at
// every index from 1 to 15, a test scene after them. The next level by build index, the
// unlocked level and the current level, the wrap after the last level, and the menu when the
// next scene is missing.
#include "game/train/popup_win_train.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene_manager.h"
#include "game/data/pref_data.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/game/foundation/foundation_fixture.h"

namespace {

class PopupWinTrainTest : public foundation_test::FoundationTest {
  protected:
    // `levels` stand-in level scenes after the menu, then the test scene if asked for.
    void make_build_list(int levels, bool test_scene) {
        std::string list = R"(["stand_in_menu")";
        for (int i = 0; i < levels; ++i) list += R"(, "stand_in_level")";
        list += test_scene ? R"(, "stand_in_test"])" : "]";
        dir.write("build.json", R"({"scenes": )" + list + "}");
        dir.write("scenes/stand_in_menu.json", R"({"objects": [{"name": "Menu"}]})");
        const std::string popup =
            R"({"objects": [{"name": "PopupWinTrain", "components": [{"type": "PopupWinTrain"}]}]})";
        dir.write("scenes/stand_in_level.json", popup);
        dir.write("scenes/stand_in_test.json", popup);
        scenes().set_content(dir.content());
    }
    engine::SceneManager& scenes() { return engine::SceneManager::of(world); }

    // Wins in the scene at `build_index` and returns the build index loaded next.
    int win_in(int build_index) {
        scenes().load_now(build_index);
        world.step();
        PopupWinTrain* popup = world.find_first<PopupWinTrain>();
        if (!popup) throw std::logic_error("no win popup in the scene");
        popup->Continue();
        popup->Continue();  // a second press before the load changes nothing
        world.step();
        return scenes().active_build_index();
    }

    scene_test::TempContent dir;
};

TEST_F(PopupWinTrainTest, ContinueLoadsTheNextLevelByBuildIndexAndAdvancesTheProgress) {
    make_build_list(15, true);
    struct Case {
        int build_index, cur_level, max_lv_unlock;
        int next_scene, next_level, unlocked;
    };
    const Case cases[] = {
        {1, 0, 0, 2, 1, 1},      // the first level
        {4, 3, 7, 5, 4, 7},      // an unlocked level further back keeps its mark
        {15, 14, 14, 1, 0, 15},  // the last level wraps to the first
        {15, 14, 15, 1, 0, 15},
        {16, 2, 2, 4, 3, 3},  // a test scene goes on with the level it was played as
        {16, 14, 14, 1, 0, 15},
    };
    for (const Case& c : cases) {
        PrefData::cur_level(c.cur_level);
        PrefData::max_lv_unlock(c.max_lv_unlock);
        EXPECT_EQ(win_in(c.build_index), c.next_scene) << "won in " << c.build_index;
        EXPECT_EQ(PrefData::cur_level(), c.next_level) << "won in " << c.build_index;
        EXPECT_EQ(PrefData::max_lv_unlock(), c.unlocked) << "won in " << c.build_index;
    }
}

TEST_F(PopupWinTrainTest, WithoutTheNextSceneTheMenuFollowsAndTheProgressIsKept) {
    make_build_list(2, false);  // levels 1 and 2 only
    PrefData::cur_level(1);
    EXPECT_EQ(win_in(2), 0);
    EXPECT_EQ(PrefData::cur_level(), 2);
    EXPECT_EQ(PrefData::max_lv_unlock(), 2);
    EXPECT_TRUE(logged(engine::LogLevel::Error, "no scene at build index 3"));
}

}  // namespace
