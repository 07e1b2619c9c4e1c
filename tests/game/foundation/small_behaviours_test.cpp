// The game's button, the tappable 3D object, the panel entrance, the canvas scaler's screen
// rule and the rect shortcut.
#include "engine/graphics/camera.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/reflect/registry.h"
#include "engine/scene/content.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas_scaler.h"
#include "game/foundation/button_collider.h"
#include "game/foundation/button_effect_logic.h"
#include "game/foundation/canvas_scaler_fitter.h"
#include "game/foundation/local_move.h"
#include "game/foundation/rect_extension.h"
#include "game/foundation/sound_control.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/game/foundation/foundation_fixture.h"

using namespace engine;
using namespace foundation_test;

namespace {

// Puts one button on a canvas and writes every event into `events` in the order it fires, so a
// test can compare the whole sequence at once.
class ButtonEffectLogicTest : public FoundationTest {
  protected:
    ButtonEffectLogicTest()
        : canvas(ui_test::make_canvas(world, 1080, 1920, 1.0f)), input(Input::of(world)) {
        World::LoadBatch batch(world);
        SceneObject& sounds = world.create_object("Sounds");
        SoundControl& sound = sounds.add_component<SoundControl>();
        sound.sound_sources = {
            &world.create_object("Shot", &sounds.transform()).add_component<AudioSource>()};
        sound.click = make_clip("click", 0.05);

        // A 200 x 100 button centred at (540, 960), authored at twice its size.
        SceneObject& o = ui_test::make_element(
            canvas, "Button", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {200, 100}});
        // Set before the button component is added, so 2.0 is the scale the button is created
        // with. It also doubles the area: 400 x 200 around the centre, x from 340 to 740 and y
        // from 860 to 1060, which leaves (100, 100) outside.
        o.transform().set_local_scale(Vec3(2.0f));
        button = &o.add_component<ButtonEffectLogic>();
        button->onDown.AddListener([this] { events.push_back("down"); });
        button->onUp.AddListener([this] { events.push_back("up"); });
        button->onEnter.AddListener([this] { events.push_back("enter"); });
        button->onExit.AddListener([this] { events.push_back("exit"); });
        // `click` is a separate event from the four above, and the only one that `interactable`
        // holds back.
        button->click.add_listener([this] { events.push_back("click"); });
    }
    // x stands for the whole scale, since the button is authored with the same value on each axis.
    float scale() const { return button->transform().local_scale().x; }
    int clicks_played() {
        const auto names = played_clips();
        return static_cast<int>(std::count(names.begin(), names.end(), "click"));
    }

    SceneObject& canvas;
    Input& input;
    ButtonEffectLogic* button = nullptr;
    std::vector<std::string> events;
};

TEST_F(ButtonEffectLogicTest, ANonInteractableButtonStillReportsThePressAndClicksButDoesNotClick) {
    button->interactable = false;
    // The pointer has not been over the button before, so the press also brings an "enter" ahead
    // of the "down".
    input.queue_pointer_down({540, 960});
    world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down"}));
    // The sound belongs to the press: it has played although no click event will follow.
    EXPECT_EQ(clicks_played(), 1);
    EXPECT_FLOAT_EQ(scale(), 2.0f) << "no shrink while held";
    input.queue_pointer_up({540, 960});
    world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up"}));
}

TEST_F(ButtonEffectLogicTest, ReleaseAndLeaveBounceFromNineTenthsOfTheCreatedScale) {
    input.queue_pointer_down({540, 960});
    // Press and release are queued together and then given two frames to be handled.
    input.queue_pointer_up({540, 960});
    world.step_frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up", "click"}));
    // The bounce starts at nine tenths of the created scale: 0.9 x 2.0 = 1.8.
    EXPECT_FLOAT_EQ(scale(), 1.8f);
    world.step_seconds(0.2);
    // Only asks that the scale has moved, because a bouncing curve may pass its target on the way.
    EXPECT_NE(scale(), 1.8f);
    // 0.2 + 0.25 = 0.45 s, a little beyond the 0.4 s the bounce lasts.
    world.step_seconds(0.25);
    EXPECT_FLOAT_EQ(scale(), 2.0f) << "back to its size after 0.4 s";

    // Leaving starts the bounce afresh from 1.8, though the scale had already settled at 2.0.
    input.queue_pointer_move({100, 100});
    world.step();
    EXPECT_EQ(events.back(), "exit");
    EXPECT_FLOAT_EQ(scale(), 1.8f) << "leaving bounces again";
    world.step_seconds(0.45);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
}

TEST_F(ButtonEffectLogicTest, WithoutEffectTheScaleNeverChanges) {
    button->hasEffect = false;
    input.queue_pointer_down({540, 960});
    input.queue_pointer_up({540, 960});
    // Checked frame by frame, since a shrink lasting a single frame would be missed by one check
    // at the end.
    for (int i = 0; i < 3; ++i) {
        world.step();
        EXPECT_FLOAT_EQ(scale(), 2.0f);
    }
    input.queue_pointer_move({100, 100});
    world.step_frames(2);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(ButtonEffectLogicTest, AuthoredBindingsRunBeforeCodeListeners) {
    // Added after the fixture's own listener, so being first is due to its kind and not to the
    // order of adding.
    button->onDown.bindings.emplace_back(&button->object(), "Button", "SetInteractable",
                                         Argument(false));
    // Records the state it sees. "off" means the binding had already run; had the listeners gone
    // first, this would be "on".
    button->onDown.AddListener([this] { events.push_back(button->interactable ? "on" : "off"); });
    input.queue_pointer_down({540, 960});
    world.step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "off"}));
}

TEST_F(ButtonEffectLogicTest, EventsAreReadFromScenesAndClonedWithTheirObject) {
    Content content(MORVATH_CONTENT_DIR);
    const Json scene = Json::parse(R"({"objects": [{"name": "Lock", "components": [
        {"type": "ButtonEffectLogic", "fields": {"hasEffect": false, "onDown": [
            {"target": "Lock", "type": "Button", "operation": "SetInteractable", "argument": false}]}}]}]})");
    SceneObject& lock = *SceneLoader(world, content).load_scene(scene, "lock.json").front();
    // The binding names its target as "Lock", and the copy has to point at itself, not at the
    // object it was copied from.
    SceneObject& copy = instantiate(lock);
    auto* original = lock.get_component<ButtonEffectLogic>();
    auto* cloned = copy.get_component<ButtonEffectLogic>();
    EXPECT_FALSE(cloned->hasEffect);
    ASSERT_EQ(cloned->onDown.Count(), 1u);
    // Invoked on the clone alone, so the original staying interactable shows that the two do not
    // share a target.
    cloned->onDown.Invoke();
    EXPECT_FALSE(cloned->interactable) << "the clone's binding calls the clone";
    EXPECT_TRUE(original->interactable);
}

// Sets a lever with a collider and a ButtonCollider straight ahead of the camera, and a wall with
// only a collider to one side.
class ButtonColliderTest : public FoundationTest {
  protected:
    ButtonColliderTest() {
        world.create_object("Camera").add_component<Camera>();  // at the origin, looking along +z
        SceneObject& lever = world.create_object("Lever");
        lever.transform().set_local_position({0, 0, 5});
        lever.add_component<BoxCollider>();
        lever.add_component<ButtonCollider>().onClick.AddListener([this] { ++clicks; });
        SceneObject& wall = world.create_object("Wall");
        wall.transform().set_local_position({3, 0, 5});
        wall.add_component<BoxCollider>();
        world.step_frames(3);  // the colliders join the simulation
    }
    // Queues a whole press at one point and steps two frames, so the click count is final when
    // this returns.
    void press(Vec2 at) {
        input.queue_pointer_down(at);
        input.queue_pointer_up(at);
        world.step_frames(2);
    }

    Input& input = Input::of(world);
    int clicks = 0;
};

TEST_F(ButtonColliderTest, APressOnItsColliderClicksAndOthersDoNot) {
    const Vec2 centre(540, 960);
    press(centre);
    EXPECT_EQ(clicks, 1);
    const Camera* camera = Camera::current(world);
    // Asks the camera where the wall's centre lies on the screen, so the point follows the
    // camera's settings.
    press(Vec2(camera->world_to_screen_point({3, 0, 5})));
    // In the same column as the lever but 860 pixels away from it.
    press({540, 100});
    EXPECT_EQ(clicks, 1) << "another object or nothing was hit";

    // Over the interface the press belongs to it.
    SceneObject& canvas = ui_test::make_canvas(world, 1080, 1920, 1.0f);
    // The cover spans x from 390 to 690 and y from 810 to 1110, so the point that clicked the
    // lever before now falls on the interface.
    ui_test::make_element(canvas, "Cover", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {300, 300}});
    world.step();
    press(centre);
    EXPECT_EQ(clicks, 1);
}

class LocalMoveTest : public FoundationTest {
  protected:
    // Position, direction and delay are all set while the batch is open. It closes on return, so
    // the move begins with these values and the caller can check its starting state without a
    // step.
    LocalMove& make(Dir dir, float delay) {
        World::LoadBatch batch(world);
        SceneObject& panel =
            world.create_object("Panel", &world.create_object("Canvas").transform());
        // The start of the slide. The target is the parent's origin, so x runs from 400 to 0.
        panel.transform().set_local_position({400, 0, 0});
        LocalMove& move = panel.add_component<LocalMove>();
        move.dir = dir;
        move.time_delay = delay;
        move.complete.AddListener([this] { ++completed; });
        return move;
    }
    int completed = 0;
};

TEST_F(LocalMoveTest, SlidesToTheParentsOriginAfterItsDelay) {
    LocalMove& move = make(Dir::all_sides, 0.5f);
    world.step_seconds(0.45);
    EXPECT_FLOAT_EQ(move.transform().local_position().x, 400.0f) << "still waiting";
    // Brings the total to 0.5 s, the end of the delay, so the next step measures the slide alone.
    world.step_seconds(0.05);
    world.step_seconds(0.5);
    // Halfway through a slide of one second: 400 - 400 x 0.5 = 200. At 400 units a second, the
    // tolerance of 10 allows for 0.025 s of frame rounding.
    EXPECT_NEAR(move.transform().local_position().x, 200.0f, 10.0f) << "linear";
    world.step_seconds(0.55);
    EXPECT_EQ(move.transform().local_position(), Vec3(0.0f));
    EXPECT_EQ(completed, 1);
}

TEST_F(LocalMoveTest, DeactivatedPartWayItGoesBackAndDoesNotComplete) {
    LocalMove& move = make(Dir::all_sides, 0.2f);
    // 0.2 s of delay and 0.5 s of sliding, so the panel is near x = 200 when it is switched off.
    world.step_seconds(0.7);
    move.object().set_active(false);
    // Back at the start with no step in between, so the reset is part of deactivation. Otherwise a
    // later activation would start from the middle.
    EXPECT_EQ(move.transform().local_position(), Vec3(400, 0, 0));
    // Longer than the whole move, so a slide still running in the background would have completed
    // by now.
    world.step_seconds(2.0);
    EXPECT_EQ(completed, 0);

    move.object().set_active(true);  // restarts from where it was authored
    // The same 0.7 s leads to the same halfway point, which shows that the delay is waited out
    // again too.
    world.step_seconds(0.7);
    EXPECT_NEAR(move.transform().local_position().x, 200.0f, 10.0f);
    world.step_seconds(0.6);
    EXPECT_EQ(completed, 1);
}

TEST_F(LocalMoveTest, GrowsFromNothingAndStandsStillWhilePaused) {
    LocalMove& move = make(Dir::on_scale, 0.0f);
    // Already zero before the first frame, so the panel is not seen at full size before it grows.
    EXPECT_EQ(move.transform().local_scale(), Vec3(0.0f));
    world.time().set_time_scale(0.0f);
    // Twice the length of the move, yet nothing changes, because the growth follows game time.
    world.step_seconds(2.0);
    EXPECT_EQ(move.transform().local_scale(), Vec3(0.0f));
    world.time().set_time_scale(1.0f);
    world.step_seconds(1.05);
    EXPECT_EQ(move.transform().local_scale(), Vec3(1.0f));
    EXPECT_EQ(move.transform().local_position(), Vec3(400, 0, 0)) << "it does not move";
    EXPECT_EQ(completed, 1);
}

using CanvasScalerFitterTest = FoundationTest;

// The limit is a height of 1.8 times the width, and it is strict: 1944 / 1080 is exactly 1.8 and
// still matches by height (1), while 1801 / 1000 = 1.801 matches by width (0).
TEST_F(CanvasScalerFitterTest, ScalesByWidthOnlyOnScreensTallerThan18) {
    const struct {
        int width, height;
        float match;
    } cases[] = {{1080, 2340, 0.0f}, {1080, 1920, 1.0f}, {1080, 1944, 1.0f}, {1000, 1801, 0.0f}};
    for (const auto& c : cases) {
        // A new world for each case, so no canvas or screen size carries over from the one before.
        World screen;
        screen.set_screen_size(c.width, c.height);
        SceneObject& canvas = screen.create_object("Canvas");
        CanvasScaler& scaler = canvas.add_component<CanvasScaler>();
        // Neither of the two possible results, so a fitter that did nothing would fail every case.
        scaler.match_width_or_height = 0.5f;
        canvas.add_component<CanvasScalerFitter>();
        screen.step();
        EXPECT_EQ(scaler.match_width_or_height, c.match) << c.width << " x " << c.height;
        // Turned on its side, a 1080 x 2340 screen has a ratio of about 0.46 and would now call
        // for 1. The value staying at 0 shows that the rule is not applied again.
        screen.set_screen_size(c.height, c.width);
        screen.step();
        EXPECT_EQ(scaler.match_width_or_height, c.match) << "applied once";
    }
}

using RectExtensionTest = FoundationTest;

TEST_F(RectExtensionTest, GivesTheObjectsRectTransform) {
    SceneObject& element = world.create_object("Element");
    RectTransform& rect = element.add_component<RectTransform>();
    // Any component on the object will do as the argument; the rect is looked up through the
    // object they share.
    const Component& other = element.add_component<LocalMove>();
    EXPECT_EQ(RectExtension::rect(other), &rect);
    // An object without a RectTransform gives null, so callers have to check before using the
    // result.
    EXPECT_EQ(RectExtension::rect(world.create_object("Plain").add_component<LocalMove>()),
              nullptr);
}

}  // namespace
