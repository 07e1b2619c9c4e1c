// The desktop's input mapping: mouse, fingers and bound keys as the game's touches, keys and
// on-screen controls. Runs without a display.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/reflect/registry.h"
#include "engine/render/desktop_input.h"
#include "engine/scene/json_file.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/ui_system.h"

using namespace engine;
using Kind = WindowEvent::Kind;

namespace {

// Mouse events leave the finger at 0; finger events pass an id, which differs from the touch id
// the game sees.
WindowEvent pointer(Kind kind, Vec2 position, std::int64_t finger = 0) {
    WindowEvent e;
    e.kind = kind;
    e.position = position;
    e.finger = finger;
    return e;
}

WindowEvent key(Kind kind, std::string name) {
    WindowEvent e;
    e.kind = kind;
    e.key = std::move(name);
    return e;
}

// A 1080 x 1920 screen with a canvas holding a jump button and a joystick.
class DesktopInputTest : public ::testing::Test {
  protected:
    // The canvas gets no scaler, so canvas units are screen pixels here: the button centred at
    // 900, 200 is touched at exactly that point.
    DesktopInputTest() {
        world.set_screen_size(1080, 1920);
        SceneObject& canvas = world.create_object("Canvas");
        canvas.add_component<Canvas>();
        jump = &element(canvas, "Jump", {900, 200}).add_component<Button>();
        jump->click.add_listener([this] { ++clicks; });
        stick = &element(canvas, "Stick", {200, 200}).add_component<Joystick>();
    }
    // With both anchors at the parent's bottom left corner, the anchored position is the element's
    // centre counted from that corner, and the element reaches 100 units to each side of it.
    SceneObject& element(SceneObject& canvas, const char* name, Vec2 centre) {
        SceneObject& o = world.create_object(name, &canvas.transform());
        RectTransform& rt = o.add_component<RectTransform>();
        rt.anchor_min = rt.anchor_max = Vec2(0.0f);
        rt.anchored_position = centre;
        rt.size_delta = {200, 200};
        o.add_component<engine::Image>();
        return o;
    }
    KeyBindings bindings(const char* json) {
        return KeyBindings::parse(parse_json_text(json, "bindings.json"), "bindings.json");
    }
    // Null when no touch has this id, so tests check it before reading a touch that may be absent.
    const Touch* touch(int id) { return Input::of(world).find_touch(id); }

    World world;
    // Both controls are owned by the world; the constructor sets these pointers.
    Button* jump = nullptr;
    Joystick* stick = nullptr;
    int clicks = 0;
};

TEST_F(DesktopInputTest, TheMouseIsTouchZeroAndFingersTakeTheNextFreeIds) {
    DesktopInput input(world, {});
    input.handle(pointer(Kind::MouseDown, {10, 20}));
    input.handle(pointer(Kind::FingerDown, {500, 600}, 77));
    // Phases are read after a step, which brings the handled events into the game's input.
    world.step();
    ASSERT_NE(touch(0), nullptr);
    EXPECT_EQ(touch(0)->position, Vec2(10, 20));
    EXPECT_EQ(touch(0)->phase, TouchPhase::Began);
    ASSERT_NE(touch(1), nullptr);
    EXPECT_EQ(touch(1)->position, Vec2(500, 600));

    input.handle(pointer(Kind::MouseMove, {30, 40}));
    world.step();
    EXPECT_EQ(touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(touch(0)->position, Vec2(30, 40));
    // Only the mouse moved, so the finger's touch stays in place and keeps its id.
    EXPECT_EQ(touch(1)->phase, TouchPhase::Stationary);

    input.handle(pointer(Kind::MouseUp, {30, 40}));
    world.step();
    // An ended touch can still be found during the step that reports its end.
    EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
    // Touch 0 is free again: the next finger takes it; the mouse, pressed now, takes 2.
    input.handle(pointer(Kind::FingerDown, {1, 1}, 78));
    input.handle(pointer(Kind::MouseDown, {2, 2}));
    world.step();
    EXPECT_EQ(touch(0)->position, Vec2(1, 1));
    EXPECT_EQ(touch(2)->position, Vec2(2, 2));
    // Finger 78 holds touch 0, finger 77 still holds touch 1, and the mouse holds touch 2.
    EXPECT_EQ(Input::of(world).touch_count(), 3);
    // A moving mouse without its button is no touch.
    input.handle(pointer(Kind::MouseUp, {2, 2}));
    input.handle(pointer(Kind::MouseMove, {5, 5}));
    // The first step reports touch 2 as ended and the second no longer has it; the move in between
    // must not start another.
    world.step_frames(2);
    EXPECT_EQ(touch(2), nullptr);
}

TEST_F(DesktopInputTest, ABoundKeyHoldsATouchOnItsButtonAndClicksItOnRelease) {
    // The objects are candidates in order: the first does not exist and the second is inactive, so
    // the key falls through to Jump.
    DesktopInput input(world, bindings(R"({"buttons": [
        {"key": "space", "objects": ["Canvas/Missing", "Canvas/Hidden", "Canvas/Jump"]}]})"));
    // Placed away from Jump, so a touch put on the hidden element would fail the position check
    // below.
    element(*world.find_object("Canvas"), "Hidden", {500, 500}).set_active(false);
    input.handle(key(Kind::KeyDown, "space"));
    world.step();
    EXPECT_TRUE(Input::of(world).key_held("space"));
    EXPECT_TRUE(jump->is_pressed());
    ASSERT_EQ(Input::of(world).touch_count(), 1);
    EXPECT_EQ(Input::of(world).touches()[0].position, Vec2(900, 200));
    // Pressing alone does not click; the listener runs once the key's touch is released over the
    // button.
    EXPECT_EQ(clicks, 0);
    world.step_frames(3);
    EXPECT_TRUE(jump->is_pressed()) << "held as long as the key";
    input.handle(key(Kind::KeyUp, "space"));
    world.step();
    EXPECT_FALSE(jump->is_pressed());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Input::of(world).key_held("space"));

    // Unbound keys are keys only; with the button hidden the key presses nothing.
    jump->object().set_active(false);
    input.handle(key(Kind::KeyDown, "space"));
    input.handle(key(Kind::KeyDown, "x"));
    world.step();
    EXPECT_TRUE(Input::of(world).key_held("x"));
    // The touch from the earlier press is gone by this step too, so the count would show one
    // wrongly started by either key.
    EXPECT_EQ(Input::of(world).touch_count(), 0);
}

TEST_F(DesktopInputTest, JoystickKeysSetTheAxesUnlessAFingerDrivesTheStick) {
    DesktopInput input(world, bindings(R"({"joystick": {"objects": ["Canvas/Stick"],
        "up": "w", "left": "a", "down": "s", "right": "d"}})"));
    input.handle(key(Kind::KeyDown, "d"));
    input.handle(key(Kind::KeyDown, "w"));
    // Held joystick keys reach the stick through update(), called after the events are handled and
    // before the step.
    input.update();
    world.step();
    // Right and up together give (1, 1), which is scaled to length 1: each axis is 1 / sqrt(2),
    // about 0.7071, so a diagonal is no stronger than a straight push.
    EXPECT_NEAR(stick->horizontal(), 0.7071f, 1e-3f);
    EXPECT_NEAR(stick->vertical(), 0.7071f, 1e-3f);
    input.handle(key(Kind::KeyUp, "d"));
    input.update();
    world.step();
    EXPECT_EQ(stick->axes(), Vec2(0, 1));
    input.handle(key(Kind::KeyUp, "w"));
    input.update();
    world.step();
    EXPECT_EQ(stick->axes(), Vec2(0, 0));

    // A finger on the stick wins over the keys.
    input.handle(pointer(Kind::FingerDown, {200, 150}, 5));
    world.step();
    ASSERT_TRUE(stick->driving_pointer().has_value());
    const Vec2 by_finger = stick->axes();
    // The finger is 50 pixels below the stick's centre at 200, 200 but still inside its rectangle,
    // so the vertical axis is negative.
    EXPECT_LT(by_finger.y, 0.0f);
    input.handle(key(Kind::KeyDown, "a"));
    input.update();
    world.step();
    // The key for left would have given (-1, 0); while a pointer drives the stick, update() leaves
    // the axes alone.
    EXPECT_EQ(stick->axes(), by_finger);
}

// Each case has one fault and the JSON path expected for it. An empty path means the document's
// root, and a missing member is reported at the path where it would stand, as with the joystick's
// "left".
TEST(KeyBindingsTest, ReportsWhereATableIsWrong) {
    const struct {
        const char* json;
        const char* path;
    } cases[] = {
        {R"([])", ""},
        {R"({"keys": []})", "/keys"},
        {R"({"buttons": {}})", "/buttons"},
        {R"({"buttons": [{"key": "e"}]})", "/buttons/0/objects"},
        {R"({"buttons": [{"key": "", "objects": ["A"]}]})", "/buttons/0/key"},
        {R"({"buttons": [{"key": "e", "objects": []}]})", "/buttons/0/objects"},
        {R"({"buttons": [{"key": "e", "objects": [3]}]})", "/buttons/0/objects/0"},
        {R"({"joystick": {"objects": ["S"], "up": "w", "down": "s", "right": "d"}})",
         "/joystick/left"},
    };
    for (const auto& c : cases) {
        try {
            KeyBindings::parse(Json::parse(c.json), "bindings.json");
            // Reached only if parse() did not throw; the failure is recorded without ending the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "bindings.json");
            EXPECT_EQ(e.json_path(), c.path) << c.json;
        }
    }
    // A file that cannot be read raises the same error type as a malformed table.
    EXPECT_THROW(KeyBindings::load("/nonexistent/bindings.json"), ContentError);
}

TEST(KeyBindingsTest, TheShippedTableBindsTheControls) {
    // The path is joined by the compiler from adjacent literals, so the macro must expand to a
    // string literal.
    const KeyBindings b = KeyBindings::load(MORVATH_CONTENT_DIR "/input/bindings.json");
    ASSERT_TRUE(b.joystick.has_value());
    EXPECT_EQ(b.joystick->up, "w");
    std::vector<std::string> keys;
    for (const auto& button : b.buttons) keys.push_back(button.key);
    // Only the presence of these keys is required; their order and further bindings in the table
    // do not matter.
    for (const char* k : {"space", "e", "f", "q", "r"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
}

}  // namespace
