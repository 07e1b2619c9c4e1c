// The on-screen joystick: a touch that starts on it drives the axes; released, they return to 0.
#include <gtest/gtest.h>

#include "engine/ui/joystick.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;

namespace {

class JoystickTest : public ::testing::Test {
  protected:
    JoystickTest() {
        // 720 x 1280 by height: 2/3 pixel per canvas unit.
        SceneObject& canvas = make_canvas(world, 720, 1280, 1.0f);
        // Centred 300 units from the left and bottom: (200, 200) pixels.
        SceneObject& pad =
            make_element(canvas, "pad", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {300, 300}});
        SceneObject& knob = make_element(pad, "knob", {});
        knob.get_component<Image>()->raycast_target = false;
        stick = &pad.add_component<Joystick>();
        stick->radius = 150;  // 100 pixels
        stick->handle = knob.get_component<RectTransform>();
    }
    World world;
    Input& input = Input::of(world);
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, TouchStartedOnItDrivesTheAxesWithinTheRadius) {
    input.queue_touch_begin(0, {250, 200});
    world.step();
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-5f);
    EXPECT_NEAR(stick->vertical(), 0.0f, 1e-5f);
    EXPECT_EQ(stick->handle->anchored_position, Vec2(75, 0))
        << "the handle follows in canvas units";

    // Far outside the pad, still held by the same touch: the direction, at full length.
    input.queue_touch_move(0, {200, -400});
    world.step();
    EXPECT_NEAR(stick->horizontal(), 0.0f, 1e-5f);
    EXPECT_NEAR(stick->vertical(), -1.0f, 1e-5f);
    input.queue_touch_move(0, {260, 280});
    world.step();
    EXPECT_NEAR(stick->horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(stick->vertical(), 0.8f, 1e-5f);

    // A second finger on the pad does not take it over.
    input.queue_touch_begin(1, {150, 200});
    world.step();
    EXPECT_NEAR(stick->horizontal(), 0.6f, 1e-5f);
    EXPECT_EQ(stick->driving_pointer(), 0);

    input.queue_touch_end(0, {260, 280});
    world.step();
    EXPECT_EQ(stick->axes(), Vec2(0, 0));
    EXPECT_EQ(stick->handle->anchored_position, Vec2(0, 0));
    EXPECT_FALSE(stick->driving_pointer().has_value());
}

TEST_F(JoystickTest, TouchStartedElsewhereDoesNotDriveIt) {
    input.queue_touch_begin(0, {600, 600});
    world.step();
    input.queue_touch_move(0, {250, 200});
    world.step();
    EXPECT_EQ(stick->axes(), Vec2(0, 0));
}

TEST_F(JoystickTest, SetDirectlyClampsAndHidingReleases) {
    stick->set_axes({2.0f, -0.25f});
    EXPECT_EQ(stick->axes(), Vec2(1.0f, -0.25f));
    EXPECT_EQ(stick->handle->anchored_position, Vec2(150, -37.5f));
    world.step();
    EXPECT_EQ(stick->axes(), Vec2(1.0f, -0.25f)) << "stays until set again";

    input.queue_touch_begin(0, {200, 250});
    world.step();
    EXPECT_NEAR(stick->vertical(), 0.5f, 1e-5f);
    stick->object().set_active(false);  // the player died: the joystick is hidden
    EXPECT_EQ(stick->axes(), Vec2(0, 0));
}

}  // namespace

TEST(JoystickAxesTest, AxesWithoutATouchGoToTheFirstStickMadeOfThoseEnabled) {
    World world;
    SceneObject& canvas = make_canvas(world, 720, 1280, 1.0f);
    Joystick& first = make_element(canvas, "first", {}).add_component<Joystick>();
    SceneObject& hidden = make_element(canvas, "hidden", {});
    hidden.set_active(false);
    Joystick& never = hidden.add_component<Joystick>();
    Joystick& second = make_element(canvas, "second", {}).add_component<Joystick>();
    Input& input = Input::of(world);

    input.queue_stick_axes({0.5f, 0});
    world.step();
    EXPECT_EQ(first.axes(), Vec2(0.5f, 0));
    EXPECT_EQ(second.axes(), Vec2(0, 0));

    first.set_enabled(false);
    input.queue_stick_axes({0, -1});
    world.step();
    EXPECT_EQ(second.axes(), Vec2(0, -1));
    EXPECT_EQ(never.axes(), Vec2(0, 0));

    // Back on, the first again, though it was enabled last.
    first.set_enabled(true);
    input.queue_stick_axes({-1, 0});
    world.step();
    EXPECT_EQ(first.axes(), Vec2(-1, 0));
    EXPECT_EQ(second.axes(), Vec2(0, -1));
}
