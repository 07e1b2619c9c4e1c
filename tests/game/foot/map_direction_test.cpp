// The guide line: the walker from the player's marker to the current item, the line laid along
// its track, and the clearing with the map button 10 s after arrival.
#include <gtest/gtest.h>

#include "tests/game/foot/level_flow_fixture.h"

namespace foot_test {
namespace {

using MapDirectionTest = LevelFlowTest;

TEST_F(MapDirectionTest, WalksToTheItemLayingTheLineThenClearsItWithTheMapButton) {
    make_level();
    buttons->FindDirection(true);
    EXPECT_TRUE(guide->isMove);
    EXPECT_EQ(line->point_count(), 0);
    // From the marker, at the line's height.
    EXPECT_NEAR(walker_position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(walker_position().y, 0.26f, 1e-4f);

    const float took = run_until_arrived();
    ASSERT_GT(took, 0.0f);
    // 18 m at 20 m/s.
    EXPECT_NEAR(took, 0.9f, 0.15f);
    EXPECT_LE(glm::distance(walker_position(), item->transform().position()), 2.0f);
    const int points = line->point_count();
    ASSERT_GE(points, 10);
    // Along the walk, each point further on than the one before.
    for (int i = 1; i < points; ++i) EXPECT_GT(line->point(i).x, line->point(i - 1).x);
    // The texture repeats once per two points: laying index 1 sets 2, index 3 sets 4 ...
    EXPECT_EQ(line->material.texture_scale.x,
              static_cast<float>(points % 2 == 0 ? points : points - 1));
    const float offset = line->material.texture_offset.x;
    EXPECT_LT(offset, 0.0f);

    // Arrived: the line stays as it is, the texture no longer scrolls.
    run(9.5f);
    EXPECT_EQ(line->point_count(), points);
    EXPECT_EQ(line->material.texture_offset.x, offset);
    EXPECT_FALSE(map_button->object().active_self());
    run(0.6f);
    EXPECT_EQ(line->point_count(), 0);
    EXPECT_TRUE(map_button->object().active_self());

    // The map button hides at once and draws the line again.
    map_button->click.invoke();
    EXPECT_FALSE(map_button->object().active_self());
    EXPECT_TRUE(guide->isMove);
    EXPECT_GT(run_until_arrived(), 0.0f);
}

TEST_F(MapDirectionTest, TextureScaleStepsByTwo) {
    make_level();
    buttons->FindDirection(true);
    // A point every other frame at 60 frames a second (0.02 s apart at 20 m/s); the scale
    // after the first seven points.
    const float expected[] = {1, 2, 2, 4, 4, 6, 6};
    for (float scale : expected) {
        world.step();
        world.step();
        EXPECT_EQ(line->material.texture_scale.x, scale) << "after " << line->point_count();
    }
}

TEST_F(MapDirectionTest, AnItemAboveTheMeshEndsTheWalkWhereThePathEnds) {
    // 8 m above the floor: the agent can only get under it.
    make_level(300, {20.0f, 8.0f, 0.0f});
    buttons->FindDirection(true);
    const float took = run_until_arrived(5.0f);
    ASSERT_GT(took, 0.0f) << "the walker never arrived";
    EXPECT_GT(glm::distance(walker_position(), item->transform().position()), 2.0f);
    const int points = line->point_count();
    run(3.0f);
    EXPECT_EQ(line->point_count(), points);
    run(7.5f);
    EXPECT_TRUE(map_button->object().active_self());
}

TEST_F(MapDirectionTest, ANewGuideMidWayStartsOverAndKeepsItsOwnTenSeconds) {
    make_level();
    buttons->FindDirection(true);
    run(0.5f);
    ASSERT_TRUE(guide->isMove);
    ASSERT_GT(line->point_count(), 5);
    buttons->FindDirection(true);
    EXPECT_EQ(line->point_count(), 0);
    EXPECT_NEAR(walker_position().x, 0.0f, 1e-4f);
    ASSERT_GT(run_until_arrived(), 0.0f);

    // Arrived; a new guide 5 s later arrives again: the map button comes 10 s after that one.
    run(5.0f);
    buttons->FindDirection(true);
    ASSERT_GT(run_until_arrived(), 0.0f);
    run(6.0f);
    EXPECT_FALSE(map_button->object().active_self());
    EXPECT_GT(line->point_count(), 0);
    run(4.5f);
    EXPECT_TRUE(map_button->object().active_self());
}

TEST_F(MapDirectionTest, PastTheListTheTargetIsThePlayerAndTheWalkerArrivesAtOnce) {
    make_level();
    chain->idTask = 5;
    buttons->FindDirection(true);
    world.step();
    EXPECT_FALSE(guide->isMove);
    EXPECT_EQ(line->point_count(), 0);
}

TEST_F(MapDirectionTest, HiddenWithTheTrainStartTheGuideNeverComesBack) {
    make_level();
    buttons->FindDirection(true);
    ASSERT_GT(run_until_arrived(), 0.0f);
    buttons->DeActiveMapDirection();
    EXPECT_FALSE(guide->object().active_self());
    run(11.0f);
    EXPECT_FALSE(map_button->object().active_self());
}

}  // namespace
}  // namespace foot_test
