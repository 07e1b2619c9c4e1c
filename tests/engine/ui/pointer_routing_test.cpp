// Pointer routing: touches and the mouse pointer hit-tested against canvases, and the
// notifications handlers receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;

namespace {

// A button that writes down what reaches it.
class RecordingButton : public Button {
  public:
    // Not owned. It has to be set before a pointer can reach the button, since note writes through
    // it.
    std::vector<std::string>* log = nullptr;
    // The overrides call Button first, so hover, press and click handling still work and are done
    // by the time the line is logged. For a click this means the click event's listeners run
    // before "click" appears in the log.
    void on_pointer_enter(const PointerEvent& e) override {
        Button::on_pointer_enter(e);
        note("enter", e);
    }
    void on_pointer_leave(const PointerEvent& e) override {
        Button::on_pointer_leave(e);
        note("leave", e);
    }
    void on_pointer_down(const PointerEvent& e) override {
        Button::on_pointer_down(e);
        note("down", e);
    }
    void on_pointer_up(const PointerEvent& e) override {
        Button::on_pointer_up(e);
        note("up", e);
    }
    void on_pointer_click(const PointerEvent& e) override {
        Button::on_pointer_click(e);
        note("click", e);
    }

  private:
    // Lines read "over.down#-1": object, notification, pointer. The mouse pointer has id -1, a
    // touch the id it was queued with.
    void note(const char* what, const PointerEvent& e) {
        log->push_back(object().name() + "." + what + "#" + std::to_string(e.pointer_id));
    }
};

using Log = std::vector<std::string>;

// The screen matches the 1080 x 1920 reference, so the scale factor is 1 and canvas units in these
// tests are also screen pixels.
class PointerRoutingTest : public ::testing::Test {
  protected:
    PointerRoutingTest() : canvas(make_canvas(world, 1080, 1920, 1.0f)), input(Input::of(world)) {}

    // A button centred at (x, y) screen pixels, 200 x 100.
    RecordingButton& button(SceneObject& parent, const std::string& name, float x, float y) {
        SceneObject& o =
            make_element(parent, name, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {x, y}, {200, 100}});
        auto& b = o.add_component<RecordingButton>();
        b.log = &log;
        // Notifications go to log and the button's click event to clicks. They are kept apart
        // because a button that is not interactable gets the first without firing the second.
        b.click.add_listener([this, &o] { clicks.push_back(o.name()); });
        return b;
    }
    // Empties the log as it returns it, so each check covers just what came since the last one.
    Log take() { return std::exchange(log, {}); }

    // Members are initialised in the order they are declared, so world has to stay ahead of canvas
    // and input, which refer to things made from it.
    World world;
    SceneObject& canvas;
    Input& input;
    Log log;
    std::vector<std::string> clicks;
};

// "under" spans x 400..600 and "over" 450..650, so 520 lies on both and 420 on "under" alone. The
// mouse pointer goes on hovering after a release, which is why "over.leave" comes only with the
// next press elsewhere.
TEST_F(PointerRoutingTest, PressReleaseClicksTheTopmostButtonOnly) {
    button(canvas, "under", 500, 500);
    button(canvas, "over", 550, 500);  // a later sibling draws on top
    input.queue_pointer_down({520, 500});
    world.step();
    EXPECT_EQ(take(), (Log{"over.enter#-1", "over.down#-1"}));
    input.queue_pointer_up({520, 500});
    world.step();
    EXPECT_EQ(take(), (Log{"over.up#-1", "over.click#-1"}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"over"}));

    // Where only the lower one lies, it catches the pointer.
    input.queue_pointer_down({420, 500});
    input.queue_pointer_up({420, 500});
    world.step_frames(2);
    EXPECT_EQ(take(), (Log{"over.leave#-1", "under.enter#-1", "under.down#-1", "under.up#-1",
                           "under.click#-1"}));
}

TEST_F(PointerRoutingTest, DeeperChildrenAndHigherSortOrderAreOnTop) {
    RecordingButton& parent = button(canvas, "parent", 500, 500);
    // The position counts from the parent's lower-left corner: (100, 50) is the middle of its 200
    // x 100 and lands on (500, 500) on the screen.
    button(parent.object(), "child", 100, 50);  // centred on its parent
    SceneObject& top = make_canvas(world, 1080, 1920, 1.0f, "Top");
    top.get_component<Canvas>()->sort_order = 5;
    button(top, "popup", 500, 500);
    // The second canvas was enabled last, but the sort order decides.
    canvas.get_component<Canvas>()->sort_order = 10;

    input.queue_touch_begin(3, {500, 500});
    input.queue_touch_end(3, {500, 500});
    world.step_frames(2);
    // A lifted touch also leaves the element, after its click, while the mouse pointer would stay
    // over it.
    EXPECT_EQ(take(), (Log{"child.enter#3", "child.down#3", "child.up#3", "child.click#3",
                           "child.leave#3"}));

    // Now 0 against the popup's 5. The new order holds from the next touch on, with no rebuild
    // asked for.
    canvas.get_component<Canvas>()->sort_order = 0;
    input.queue_touch_begin(4, {500, 500});
    world.step();
    EXPECT_EQ(take(), (Log{"popup.enter#4", "popup.down#4"}));
}

TEST_F(PointerRoutingTest, TouchOnAButtonAndTouchOnFreeScreenAreRoutedApart) {
    button(canvas, "fire", 900, 200);
    input.queue_touch_begin(0, {900, 200});
    input.queue_touch_begin(1, {300, 1200});
    world.step();
    EXPECT_EQ(take(), (Log{"fire.enter#0", "fire.down#0"}));

    UiSystem& ui = UiSystem::of(world);
    EXPECT_TRUE(ui.is_touch_over_interface(0));
    EXPECT_FALSE(ui.is_touch_over_interface(1));
    EXPECT_FALSE(ui.is_touch_over_interface(7)) << "no such touch";
    EXPECT_TRUE(is_over_interface(world, {900, 200}));

    // The free finger drags across the button: it is that finger's enter and leave, and the
    // button stays held by the first finger.
    input.queue_touch_move(1, {880, 210});
    world.step();
    input.queue_touch_move(1, {300, 600});
    world.step();
    EXPECT_EQ(take(), (Log{"fire.enter#1", "fire.leave#1"}));
    // The second finger's leave must not end the first finger's press. Child 0 is "fire", the only
    // element on this canvas.
    EXPECT_TRUE(canvas.transform().child(0)->object().get_component<Button>()->is_pressed());
}

TEST_F(PointerRoutingTest, NonInteractableButtonGetsDownAndUpButNoClick) {
    RecordingButton& b = button(canvas, "buy", 500, 500);
    b.interactable = false;
    input.queue_touch_begin(0, {500, 500});
    input.queue_touch_end(0, {500, 500});
    world.step_frames(2);
    EXPECT_EQ(take(), (Log{"buy.enter#0", "buy.down#0", "buy.up#0", "buy.click#0", "buy.leave#0"}));
    EXPECT_TRUE(clicks.empty()) << "the click notification comes, the click event does not fire";
}

// The button spans x 400..600 and y 450..550. Once pressed it keeps the touch until release: it
// stays pressed while the finger is away and gets "up" even at (800, 800), but a click needs the
// release to be over it.
TEST_F(PointerRoutingTest, MovingOffSendsLeaveBackSendsEnterAndReleaseOffDoesNotClick) {
    RecordingButton& b = button(canvas, "jump", 500, 500);
    input.queue_touch_begin(0, {500, 500});
    world.step();
    input.queue_touch_move(0, {800, 500});
    world.step();
    EXPECT_FALSE(b.is_hovered());
    EXPECT_TRUE(b.is_pressed());
    input.queue_touch_move(0, {520, 510});
    world.step();
    input.queue_touch_move(0, {800, 800});
    world.step();
    input.queue_touch_end(0, {800, 800});
    world.step();
    EXPECT_EQ(take(), (Log{"jump.enter#0", "jump.down#0", "jump.leave#0", "jump.enter#0",
                           "jump.leave#0", "jump.up#0"}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(b.is_pressed());
}

TEST_F(PointerRoutingTest, GoesToTheNearestHandlerAboveTheGraphicAndOnlyFromRaycastTargets) {
    RecordingButton& b = button(canvas, "shop", 500, 500);
    SceneObject& label = world.create_object("label", &b.transform());
    // Placed by hand because make_element would add an Image, and that would catch the pointer in
    // place of the text. The label fills the button and has no handler, so the press passes up to
    // the button.
    place(label, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    label.add_component<Text>().text = "Shop";
    // Its own image does not catch pointers; the label over it does.
    b.object().get_component<Image>()->raycast_target = false;
    input.queue_pointer_down({450, 480});
    world.step();
    EXPECT_EQ(take(), (Log{"shop.enter#-1", "shop.down#-1"}));

    label.get_component<Text>()->raycast_target = false;
    UiSystem& ui = UiSystem::of(world);
    EXPECT_FALSE(ui.is_over_interface({450, 480}));
    // The label is made a target again before the next cause is tried, so each check has one
    // reason for catching nothing.
    label.get_component<Text>()->raycast_target = true;
    b.object().set_active(false);
    EXPECT_FALSE(ui.is_over_interface({450, 480})) << "inactive objects catch nothing";
    b.object().set_active(true);
    label.get_component<Text>()->set_enabled(false);
    EXPECT_FALSE(ui.is_over_interface({450, 480})) << "nor disabled graphics";
}

TEST_F(PointerRoutingTest, MaskClipsMaskableGraphicsOnly) {
    SceneObject& viewport =
        make_element(canvas, "viewport", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400}});
    viewport.add_component<RectMask>();
    viewport.get_component<Image>()->raycast_target = false;
    // An entry scrolled half out of the viewport: x 300..500.
    RecordingButton& entry = button(viewport, "entry", 400, 200);
    UiSystem& ui = UiSystem::of(world);
    EXPECT_TRUE(ui.is_over_interface({350, 200}));
    EXPECT_FALSE(ui.is_over_interface({450, 200})) << "clipped away";

    std::vector<UiDrawItem> items;
    ui.build_draw_list(items);
    ASSERT_EQ(items.size(), 2u);
    // The viewport's image is drawn though it catches no pointers, so it is item 0, with the entry
    // above it as item 1.
    EXPECT_FALSE(items[0].clipped()) << "a mask does not clip its own graphic";
    EXPECT_TRUE(items[1].clipped());
    EXPECT_EQ(items[1].clip, (Rect{{0, 0}, {400, 400}}));

    // Drawn outside any mask, it catches pointers there too.
    entry.object().get_component<Image>()->maskable = false;
    EXPECT_TRUE(ui.is_over_interface({450, 200}));
    // The list is filled anew, not appended to; otherwise item 1 would still be the clipped entry
    // of the first call.
    ui.build_draw_list(items);
    EXPECT_FALSE(items[1].clipped());
}

TEST_F(PointerRoutingTest, HandlerThatHidesItselfOnDownGetsNoMore) {
    button(canvas, "close", 500, 500);
    struct Hide : PointerHandler {
        void on_pointer_down(const PointerEvent&) override { object().set_active(false); }
    };
    SceneObject& popup =
        make_element(canvas, "popup", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {500, 500}, {50, 50}});
    popup.add_component<Hide>();
    // The popup covers 475..525 around the press point, on top of "close". It hides on the press,
    // so the release finds "close" underneath, which was never pressed and so gets neither "up"
    // nor a click.
    input.queue_pointer_down({500, 500});
    input.queue_pointer_up({500, 500});
    world.step_frames(2);
    EXPECT_FALSE(popup.active_self());
    // The hidden popup took the press; the button now under the pointer is only entered.
    EXPECT_EQ(take(), (Log{"close.enter#-1"}));
    EXPECT_TRUE(clicks.empty());
}

}  // namespace
