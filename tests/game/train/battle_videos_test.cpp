// The battle's rewarded videos with the ads services running: a reward that arrives after
// further levels were bought with coins adds one more level and never takes a bought one back.
#include <gtest/gtest.h>

#include "engine/platform/ad_overlay.h"
#include "game/data/pref_data.h"
#include "game/train/canvas_train.h"
#include "game/train/gun_control.h"
#include "game/train/train_battle.h"
#include "tests/game/services/services_fixture.h"

namespace {

class BattleVideosTest : public services_test::ServicesTest {
  protected:
    // The services, then the battle test scene with the battle started.
    CanvasTrain& start_battle() {
        PrefData::cur_coin(100);
        engine::Store::current().set_int("rate_gdpr", 1);
        load_services();
        world.step_seconds(1.0);
        engine::SceneManager::of(world).load_now("battle_test");
        world.step();
        TrainBattle::instance->StartBattle();
        world.step();
        return *CanvasTrain::instance;
    }
};

TEST_F(BattleVideosTest, ALateRewardAddsALevelAboveTheOnesBoughtMeanwhile) {
    CanvasTrain& hud = start_battle();
    ButtonEffectLogic& rate = *hud.upgrade_rate.btn;
    rate.click.invoke();  // 100 coins against 150: a video
    world.step();
    engine::AdOverlay* video = engine::AdOverlay::showing(world);
    ASSERT_NE(video, nullptr);

    // While the video is on, two levels are bought with coins (150 and 300).
    PrefData::cur_coin(450);
    hud.UpdateCoin();
    rate.click.invoke();
    rate.click.invoke();
    EXPECT_EQ(PrefData::GetGunRateLevel(0), 2);
    EXPECT_EQ(PrefData::cur_coin(), 0);

    video->Finish();
    video->Close();
    world.step_seconds(0.2);
    EXPECT_TRUE(logged("watch video rate"));
    EXPECT_EQ(PrefData::GetGunRateLevel(0), 3) << "one level above the two bought";
    EXPECT_EQ(PrefData::cur_coin(), 0);
    EXPECT_EQ(hud.txt_gun_rate->text, "6/s") << "the mounted gun at the new level";
}

}  // namespace
