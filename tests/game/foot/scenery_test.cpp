// The scenery of the on-foot map stands in the way: the player cannot walk through a tree inside
// the walls, and the navigation mesh leads the enemies round it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/nav/navigation.h"
#include "engine/ui/joystick.h"
#include "game/foot/player_controller.h"
#include "tests/game/foot/foot_fixture.h"

namespace {

class SceneryTest : public foot_test::FootTest {
  protected:
    void SetUp() override { load_foot_test(); }

    // The tree of the template's scenery that stands inside the walls, west of the middle wall.
    const engine::Vec3 tree{-17.0f, 0.0f, -6.0f};
};

TEST_F(SceneryTest, ThePlayerCannotWalkThroughATree) {
    PlayerController& player = component<PlayerController>("Player");
    player.transform().set_position(tree + engine::Vec3(-2.5f, 1.0f, 0.0f));
    world.step_frames(10);
    // Straight at the trunk (the stick's forward is +x at the start) for 2 s: the player goes
    // round it, never into it.
    auto& stick = component<engine::Joystick>("CanvasInGame/UiGamePlay/Joystick");
    stick.set_axes({0, 1});
    float nearest = 100.0f;
    for (int frame = 0; frame < 120; ++frame) {
        world.step();
        const engine::Vec3 at = player.transform().position();
        nearest = std::min(nearest, std::hypot(at.x - tree.x, at.z - tree.z));
    }
    stick.set_axes({0, 0});
    EXPECT_GT(player.transform().position().x, tree.x) << "it got past the tree";
    // The trunk's radius (0.3) and the player's (0.4).
    EXPECT_GT(nearest, 0.65f);
}

TEST_F(SceneryTest, TheEnemiesPathGoesRoundATree) {
    const std::vector<engine::Vec3> corners = engine::nav::calculate_path(
        world, tree + engine::Vec3(-2.5f, 0.0f, 0.0f), tree + engine::Vec3(2.5f, 0.0f, 0.0f));
    ASSERT_GE(corners.size(), 3u) << "not straight through the trunk";
    for (const engine::Vec3& corner : corners)
        EXPECT_GT(std::hypot(corner.x - tree.x, corner.z - tree.z), 0.6f);
}

}  // namespace
