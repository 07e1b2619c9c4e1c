// The automation commands of the UI and input, run as scripts.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/script/script.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;

namespace {

// "Buy" covers 100..300 by 100..200 and "Pad" is centred on (800, 300), in pixels as well as units
// because the scale factor is 1. The label lies over the middle of "Buy", so pointers sent there
// meet it first and pass up to the button.
class UiScriptTest : public ::testing::Test {
  protected:
    UiScriptTest() {
        SceneObject& canvas = make_canvas(world, 1080, 1920, 1.0f);
        SceneObject& buy =
            make_element(canvas, "Buy", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
        button = &buy.add_component<Button>();
        SceneObject& label = make_element(buy, "Label", {});
        label.add_component<Text>().text = "Buy";
        button->click.add_listener([&label] { label.get_component<Text>()->text = "Bought"; });
        SceneObject& pad =
            make_element(canvas, "Pad", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {800, 300}, {200, 200}});
        stick = &pad.add_component<Joystick>();
    }
    int run(const std::string& text) {
        // Keeps the report to the latest script. The runner is new each time too, so a press or
        // touch that carries over from one run to the next lives in the world.
        report.str("");
        ScriptRunner runner(world, out, report);
        return runner.run_text(text, "test.txt");
    }

    World world;
    Button* button = nullptr;
    Joystick* stick = nullptr;
    std::ostringstream out, report;
};

// The button's listener turns "Buy" into "Bought", so the label's text proves that the release
// made a click and not just an "up".
TEST_F(UiScriptTest, PressReleaseAndClickDriveTheElementAtItsCentre) {
    EXPECT_EQ(run("press Canvas/Buy\n"
                  "expect field [Canvas/Buy].Button.pressed == true\n"
                  "release Canvas/Buy\n"
                  "expect field [Canvas/Buy].Button.pressed == false\n"
                  "expect text Canvas/Buy/Label == \"Bought\"\n"),
              0)
        << report.str();
    // The middle of "Buy": (100 + 200 / 2, 100 + 100 / 2).
    EXPECT_EQ(Input::of(world).pointer_position(), Vec2(200, 150));

    // Put back to "Buy", or the check after the click would pass on the text left by the first
    // one.
    world.find_object("Canvas/Buy/Label")->get_component<Text>()->text = "Buy";
    EXPECT_EQ(run("click Canvas/Buy\nexpect text Canvas/Buy/Label != \"Buy\"\n"), 0)
        << report.str();
    EXPECT_EQ(run("expect text Canvas/Buy/Label == \"Buy\"\n"), 1);
    EXPECT_NE(report.str().find("\"Bought\""), std::string::npos)
        << "shows the actual text: " << report.str();
}

TEST_F(UiScriptTest, TouchKeyAndJoystickFeedInput) {
    // The touch lands on the pad's centre and moves 50 units right, half the stick's reach. The
    // script has no frames command, yet the axes are there when it ends.
    EXPECT_EQ(run("touch 2 begin 800 300\ntouch 2 move 850 300\n"), 0) << report.str();
    EXPECT_NEAR(stick->horizontal(), 0.5f, 1e-5f);
    EXPECT_EQ(run("touch 2 end 850 300\n"), 0);
    EXPECT_EQ(stick->axes(), Vec2(0, 0));

    EXPECT_EQ(run("key down space\n"), 0);
    EXPECT_TRUE(Input::of(world).key_went_down("space"));
    EXPECT_EQ(run("key up space\n"), 0);
    EXPECT_TRUE(Input::of(world).key_went_up("space"));

    // The axes go through the input layer: the next frame has them.
    EXPECT_EQ(run("joystick -0.5 1\n"), 0);
    EXPECT_EQ(stick->axes(), Vec2(0, 0));
    EXPECT_EQ(run("frames 1\n"), 0);
    EXPECT_EQ(stick->axes(), Vec2(-0.5f, 1));
}

// Status 1 means the script was understood but an element or expectation failed, 2 that a line
// could not be read. Hiding the pad makes both the click on it and the joystick command fail with
// 1.
TEST_F(UiScriptTest, MissingElementsFailTheExpectationAndBadLinesTheScript) {
    world.find_object("Canvas/Pad")->set_active(false);
    const std::pair<const char*, int> cases[] = {
        {"press Canvas/Nothing\n", 1},
        {"click Canvas/Pad\n", 1},                   // inactive
        {"expect text Canvas/Buy == \"Buy\"\n", 1},  // no Text on it
        {"joystick 1 0\n", 1},                       // no active joystick
        {"touch 1 press 10 10\n", 2},
        {"touch -1 begin 10 10\n", 2},
        {"touch 1 begin ten 10\n", 2},
        {"key sideways space\n", 2},
        {"expect text Canvas/Buy/Label is \"Buy\"\n", 2},
        {"press\n", 2},
    };
    for (const auto& [line, status] : cases) EXPECT_EQ(run(line), status) << line << report.str();
    // The cases share one world, so this covers them all: no failed line may leave the button
    // held.
    EXPECT_FALSE(button->is_pressed());
}

}  // namespace
