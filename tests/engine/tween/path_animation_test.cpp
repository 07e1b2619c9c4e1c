// The Catmull-Rom path and the path animation that walks it at a speed.
#include "engine/tween/path_animation.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/tween/catmull_rom_path.h"
#include "engine/tween/tweens.h"

using namespace engine;

namespace {

// The second argument stays 10 for each path here. The 4 and 6 unit spans are uneven, so a
// distance of 7 must be turned into a place by measured length rather than by waypoint index.
TEST(CatmullRomPathTest, PassesThroughItsPointsAndMeasuresItsLength) {
    const CatmullRomPath line({{0, 0, 0}, {0, 0, 4}, {0, 0, 10}}, 10);
    EXPECT_NEAR(line.length(), 10.0f, 1e-4f);
    EXPECT_NEAR(line.point_at_distance(7.0f).z, 7.0f, 1e-3f);

    const std::vector<Vec3> corners = {{0, 0, 0}, {5, 1, 0}, {5, 0, 5}, {0, 2, 5}};
    const CatmullRomPath curve(corners, 10);
    // Straight distances between neighbouring corners: sqrt(26), sqrt(26) and sqrt(29), in all
    // 15.5832. The curve must be longer than that but under 1.3 times it, about 20.26.
    const float chords = 5.0990f + 5.0990f + 5.3852f;
    EXPECT_GT(curve.length(), chords) << "a curve is longer than its chords";
    EXPECT_LT(curve.length(), chords * 1.3f);
    for (const Vec3& corner : corners) {
        float nearest = 1e9f;
        // With a length under 20.26, 1000 steps lie on average about 0.02 apart, so a curve that
        // truly passes through a corner has a sample within 0.03 of it.
        for (int i = 0; i <= 1000; ++i)
            nearest = std::min(nearest, glm::length(curve.point_at(i / 1000.0f) - corner));
        EXPECT_LT(nearest, 0.03f);
    }
    // The ends are compared exactly, not within a tolerance, so rounding in the curve must not
    // reach them. A path of one point has no segment to interpolate and must answer that point for
    // any parameter.
    EXPECT_EQ(curve.point_at(0.0f), corners.front());
    EXPECT_EQ(curve.point_at(1.0f), corners.back());
    EXPECT_EQ(CatmullRomPath({{1, 2, 3}}, 10).point_at(0.5f), Vec3(1, 2, 3));
}

class PathAnimationTest : public ::testing::Test {
  protected:
    PathAnimationTest() : walker(world.create_object("walker")) {
        // One step is 0.02 s, so 50 steps make a second.
        world.time().set_target_frame_rate(50);
    }
    // Fills in the fields before the world steps. The walk begins in the first step after that, so
    // a field set later than this would miss the start.
    PathAnimation& add(std::vector<Vec3> waypoints, float speed) {
        auto& path = walker.add_component<PathAnimation>();
        path.waypoints = std::move(waypoints);
        path.speed = speed;
        return path;
    }

    World world;
    // Bound in the constructor to an object the world makes, so it has to be declared after the
    // world.
    SceneObject& walker;
};

TEST_F(PathAnimationTest, WalksThroughItsWaypointsAtItsSpeed) {
    walker.transform().set_position({0, 0, 0});
    // The walk starts where the walker stands, so the path is 10 units long and takes 2 s at speed
    // 5: 100 moving frames, checked at 50, 99 and 100.
    PathAnimation& path = add({{0, 0, 5}, {0, 0, 10}}, 5.0f);
    world.step();  // starts before its first frame; moves from the next
    EXPECT_EQ(walker.transform().position(), Vec3(0));
    world.step_frames(50);
    EXPECT_NEAR(walker.transform().position().z, 5.0f, 1e-3f) << "1 s at 5 units per second";
    world.step_frames(49);
    EXPECT_TRUE(path.tween().is_active());
    world.step_frames(1);
    EXPECT_EQ(walker.transform().position(), Vec3(0, 0, 10));
    EXPECT_FALSE(path.tween().is_active());
}

TEST_F(PathAnimationTest, ACurvedWalkTakesItsLengthOverSpeedAndVisitsEveryWaypoint) {
    const std::vector<Vec3> waypoints = {{4, 0, 4}, {8, 0, 0}, {12, 0, 4}};
    PathAnimation& path = add(waypoints, 4.0f);
    // The walker stands at the origin, so the path to compare with has that point in front of the
    // authored waypoints.
    const float length =
        CatmullRomPath({Vec3(0), waypoints[0], waypoints[1], waypoints[2]}, 10).length();
    std::vector<float> nearest(waypoints.size(), 1e9f);
    int frames = 0;
    world.step();
    // The limit of 1000 frames turns a walk that fails to end into a failed check instead of an
    // endless loop.
    while (path.tween().is_active() && frames < 1000) {
        world.step();
        ++frames;
        for (std::size_t i = 0; i < waypoints.size(); ++i)
            nearest[i] =
                std::min(nearest[i], glm::length(walker.transform().position() - waypoints[i]));
    }
    // Frames are whole, so the last one may be partly used: a length of 20 gives 250 frames, 20.01
    // gives 251. The small subtraction keeps rounding just above a whole number from asking for
    // one more.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(length / 4.0f * 50.0f - 1e-3f)));
    for (float d : nearest) EXPECT_LT(d, 4.0f * 0.02f) << "within one frame's travel";
    EXPECT_EQ(walker.transform().position(), waypoints.back());
}

TEST_F(PathAnimationTest, EndsWhenItsTransformsTweensAreKilledOrItIsRemoved) {
    PathAnimation& killed = add({{0, 0, 100}}, 1.0f);
    world.step_frames(10);
    // The tween is counted under the walker's Transform, not under the PathAnimation, so killing
    // by transform reaches it. At 1 unit per second the 100 units last far longer than this test.
    EXPECT_EQ(kill_tweens(walker.transform()), 1);
    const Vec3 where = walker.transform().position();
    world.step_frames(10);
    EXPECT_EQ(walker.transform().position(), where);
    EXPECT_FALSE(killed.tween().is_active());

    killed.Play();
    world.step_frames(10);
    EXPECT_NE(walker.transform().position(), where);
    world.destroy(killed);
    world.step();
    // Read only after a step, because a destroyed component still takes part in the frame that
    // follows.
    const Vec3 after_removal = walker.transform().position();
    world.step_frames(10);
    EXPECT_EQ(walker.transform().position(), after_removal);
}

TEST_F(PathAnimationTest, LoadsItsAuthoredFieldsAndRefusesASpeedThatIsNotPositive) {
    const TypeInfo* type = Registry::instance().find("PathAnimation");
    ASSERT_NE(type, nullptr);
    auto component = type->create_component();
    ReadContext context("walker.json");
    type->field("waypoints")->read(component.get(), Json::parse("[[0, 0, 2], [0, 0, 4]]"), context);
    // Duration is length over speed, so 0 gives no finite one. The error is expected when the walk
    // should start, not while the field is read.
    type->field("speed")->read(component.get(), 0, context);
    type->field("play_on_start")->read(component.get(), true, context);
    type->field("ease")->read(component.get(), "Linear", context);
    auto& path = static_cast<PathAnimation&>(walker.add_component(std::move(component)));
    EXPECT_EQ(path.waypoints.size(), 2u);

    // Emptied here so that the error found below can only come from the steps.
    log::clear_captured();
    world.step_frames(5);
    EXPECT_FALSE(path.tween().is_active());
    EXPECT_EQ(walker.transform().position(), Vec3(0));
    ASSERT_FALSE(log::captured().empty());
    EXPECT_EQ(log::captured().back().level, LogLevel::Error);
}

}  // namespace

namespace {

// In the parent's space the walk keeps to the parent as it moves and scales; a panel scaling in
// carries its element along instead of the element leaving it.
TEST_F(PathAnimationTest, LocalWaypointsFollowTheParent) {
    SceneObject& panel = world.create_object("panel");
    panel.transform().set_local_scale(Vec3(0.5f));
    panel.transform().set_position({100, 0, 0});
    walker.transform().set_parent(&panel.transform(), false);
    walker.transform().set_local_position({0, 0, 0});
    PathAnimation& path = add({{10, 0, 0}}, 10.0f);
    path.local_space = true;
    world.step();
    world.step_frames(25);
    EXPECT_NEAR(walker.transform().local_position().x, 5.0f, 1e-3f) << "0.5 s at 10 per second";
    EXPECT_NEAR(walker.transform().position().x, 102.5f, 1e-3f);
    // Doubling the panel's scale halfway must change only the world position: 100 + 5 * 0.5 =
    // 102.5 before it, 100 + 10 * 1 = 110 at the end.
    panel.transform().set_local_scale(Vec3(1.0f));
    world.step_frames(25);
    EXPECT_NEAR(walker.transform().local_position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(walker.transform().position().x, 110.0f, 1e-3f);
}

}  // namespace
