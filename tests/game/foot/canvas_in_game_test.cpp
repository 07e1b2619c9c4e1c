// The level HUD: the countdown and what holds it, time over, pause, the quest board, the idle
// timer and the notices.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "tests/game/foot/level_flow_fixture.h"
#include "tests/game/train/battle_fixture.h"

namespace foot_test {
namespace {

using CanvasInGameTest = LevelFlowTest;

TEST_F(CanvasInGameTest, CountsDownFromTheLevelTimeThenHoldsTheLevelBehindTimeOver) {
    make_level(5);
    EXPECT_EQ(hud->txt_time->text, "00:05");
    run(1.0f);
    EXPECT_EQ(hud->txt_time->text, "00:04");
    run(3.0f);
    EXPECT_EQ(hud->txt_time->text, "00:01");
    EXPECT_FALSE(hud->TimeOverLevel->active_self());
    run(1.0f);
    // The last value shown is one second.
    EXPECT_EQ(hud->txt_time->text, "00:01");
    EXPECT_TRUE(hud->TimeOverLevel->active_self());
    EXPECT_EQ(world.time().time_scale(), 0.0f);

    // No video to be had: the notice, and the panel and the hold stay.
    hud->Revive(true);
    EXPECT_TRUE(logged(engine::LogLevel::Debug, "noti: Watch fail, try again!"));
    EXPECT_TRUE(hud->TimeOverLevel->active_self());
    EXPECT_EQ(world.time().time_scale(), 0.0f);
    // Leaving the level lets the time go on.
    world.destroy_immediate(hud->object());
    EXPECT_EQ(world.time().time_scale(), 1.0f);
}

TEST_F(CanvasInGameTest, TheCountdownHoldsForADeadPlayerAndTheFailPanelComesAlone) {
    make_level(5);
    run(1.5f);
    player->Die();
    const std::string shown = hud->txt_time->text;
    run(10.0f);
    EXPECT_EQ(hud->txt_time->text, shown);
    EXPECT_TRUE(hud->FailLevel->active_self());
    EXPECT_TRUE(logged(engine::LogLevel::Error, "Fail"));
    EXPECT_FALSE(hud->TimeOverLevel->active_self());
    EXPECT_EQ(world.time().time_scale(), 1.0f);
}

TEST_F(CanvasInGameTest, FailPanelFourSecondsAfterTheDeath) {
    make_level(5);
    player->Die();
    run(3.9f);
    EXPECT_FALSE(hud->FailLevel->active_self());
    run(0.2f);
    EXPECT_TRUE(hud->FailLevel->active_self());
}

TEST_F(CanvasInGameTest, PausingTwiceResumes) {
    make_level(5);
    hud->ChangePause(false);
    run(3.0f);
    EXPECT_EQ(hud->txt_time->text, "00:05");
    // The second that was running when the pause began is counted as it ends.
    hud->ChangePause(false);
    world.step();
    EXPECT_EQ(hud->txt_time->text, "00:04");
    run(1.0f);
    EXPECT_EQ(hud->txt_time->text, "00:03");
    // The win popup's form toggles too.
    hud->ChangePause(true);
    run(3.0f);
    EXPECT_EQ(hud->txt_time->text, "00:03");
}

TEST_F(CanvasInGameTest, ARevivedCountdownRunsAlone) {
    make_level(5);
    run(2.0f);
    hud->Revive(false);
    EXPECT_EQ(hud->txt_time->text, "00:05");
    run(1.0f);
    // One second gone, not two: the first countdown ended with the revive.
    EXPECT_EQ(hud->txt_time->text, "00:04");
}

TEST_F(CanvasInGameTest, QuestBoardAfterHalfASecondThenGoToTrain) {
    make_level(5);
    hud->ShowSuggest(false);
    run(0.4f);
    EXPECT_FALSE(hud->board_suggest->active_self());
    run(0.2f);
    EXPECT_TRUE(hud->board_suggest->active_self());
    EXPECT_EQ(hud->txt_suggest->text, "Find the key");
    hud->ShowSuggest(true);
    run(0.6f);
    EXPECT_EQ(hud->txt_suggest->text, "Pull the lever");
    hud->ShowSuggest(true);
    run(0.6f);
    EXPECT_EQ(hud->txt_suggest->text, "Go to train!");
    // After the hand-over to the battle the board no longer moves.
    game->OnTrainBattle();
    hud->ShowSuggest(true);
    run(0.6f);
    EXPECT_EQ(hud->txt_suggest->text, "Go to train!");
}

TEST_F(CanvasInGameTest, AHeldFingerKeepsTheIdleTimerFull) {
    make_level();
    auto idle = [&] { return train_test::number(*hud, "time_interactive"); };
    run(5.0f);
    EXPECT_NEAR(idle(), 15.0f, 0.05f);
    engine::Input& input = engine::Input::of(world);
    input.queue_pointer_down({10.0f, 10.0f});
    run(30.0f);
    EXPECT_NEAR(idle(), 20.0f, 0.05f);
    input.queue_pointer_up({10.0f, 10.0f});
    run(19.0f);
    EXPECT_NEAR(idle(), 1.0f, 0.05f);
    // At 20 s the request goes out and the timer starts again.
    run(1.5f);
    EXPECT_NEAR(idle(), 19.5f, 0.1f);
}

}  // namespace
}  // namespace foot_test
