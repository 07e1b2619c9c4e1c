// The draw list kept between frames: a finger held still over the interface while the
// interface changes under it. Each change must reach the finger the frame after, and the list
// kept must be the one a fresh build gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace ui_test;

namespace {

using Log = std::vector<std::string>;

// Runs the normal button behaviour first, then records the object's name and the event. The log
// pointer is used without a null check, so it must be set before any pointer event arrives.
class LoggingButton : public Button {
  public:
    Log* log = nullptr;
    void on_pointer_enter(const PointerEvent& e) override {
        Button::on_pointer_enter(e);
        log->push_back(object().name() + ".enter");
    }
    void on_pointer_leave(const PointerEvent& e) override {
        Button::on_pointer_leave(e);
        log->push_back(object().name() + ".leave");
    }
};

constexpr Vec2 kFinger{500, 500};

// Under the finger, bottom to top: "base", then "cover" (inside "holder", whose rectangle is
// the bottom left tenth of the screen, with a RectMask that is off), and "hidden" (inactive).
// Elsewhere: "away"; "popup" on a canvas sorted below; "loose", an element under no canvas.
struct HeldFinger {
    World world;
    // The buttons keep the address of this log, so a HeldFinger must stay where it was built and
    // not be copied. The members below are made in order by their initialisers, each parent ahead
    // of its children.
    Log log;
    SceneObject& canvas = make_canvas(world, 1080, 1920, 1.0f);
    SceneObject& top = make_canvas(world, 1080, 1920, 1.0f, "Top");
    SceneObject& base = button(canvas, "base", kFinger);
    SceneObject& holder = corner(canvas, "holder");
    SceneObject& cover = button(holder, "cover", kFinger);
    SceneObject& hidden = button(canvas, "hidden", kFinger);
    SceneObject& away = button(canvas, "away", {900, 1500});
    SceneObject& popup = button(top, "popup", kFinger);
    SceneObject& loose = button(world.create_object("Loose"), "loose", kFinger);

    // Ends with the finger already down and one frame routed, so the log starts out holding the
    // enter event of "cover". The touch is not ended here, so later steps need no new input.
    HeldFinger() {
        hidden.set_active(false);
        top.get_component<Canvas>()->sort_order = -1;
        Input::of(world).queue_touch_begin(0, kFinger);
        world.step();
    }

    SceneObject& button(SceneObject& parent, const std::string& name, Vec2 at) {
        // Anchored to the parent's bottom left corner with a centred pivot: a 200 by 100 box
        // around the given point. For kFinger that is 400..600 by 450..550.
        SceneObject& o = make_element(parent, name, {{0, 0}, {0, 0}, {0.5f, 0.5f}, at, {200, 100}});
        o.add_component<LoggingButton>().log = &log;
        return o;
    }
    SceneObject& corner(SceneObject& parent, const std::string& name) {
        SceneObject& o = world.create_object(name, &parent.transform());
        // Stretched over anchors 0 to 0.1 with no extra size, which is 108 by 192 on this canvas.
        // The finger at 500, 500 lies outside, so turning the mask on takes "cover" from under it
        // without moving it.
        place(o, {{0, 0}, {0.1f, 0.1f}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        o.add_component<RectMask>().set_enabled(false);
        return o;
    }
    // Empties the log as it returns it, so each check sees only the events since the one before.
    Log take() { return std::exchange(log, {}); }
};

// The kept list against a fresh build, item by item.
void expect_kept_is_fresh(UiSystem& ui) {
    std::vector<UiDrawItem> fresh;
    ui.build_draw_list(fresh);
    const std::vector<UiDrawItem>& kept = ui.draw_list();
    // Stops here on a mismatch, since the loop indexes both lists by the kept one's size.
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].graphic, fresh[i].graphic) << i;
        EXPECT_EQ(kept[i].rect, fresh[i].rect) << i;
        EXPECT_EQ(kept[i].clipped, fresh[i].clipped) << i;
        EXPECT_EQ(kept[i].clip, fresh[i].clip) << i;
        EXPECT_EQ(kept[i].scale, fresh[i].scale) << i;
        // A scale wrong in both lists would pass the comparison above, so it is also held against
        // the element's own frame.
        EXPECT_EQ(fresh[i].scale, frame_of(fresh[i].graphic->object())->scale) << i;
    }
}

struct Change {
    const char* what;
    std::function<void(HeldFinger&)> make;
    // The order counts: the old element's leave comes before the new element's enter.
    Log then;  // what the held finger gets on the next frame
};

TEST(DrawListTest, EveryChangeUnderAHeldFingerReachesItOnTheNextFrame) {
    const std::vector<Change> changes = {
        {"an element shown",
         [](HeldFinger& s) { s.hidden.set_active(true); },
         {"cover.leave", "hidden.enter"}},
        {"an element added",
         [](HeldFinger& s) { s.button(s.canvas, "new", kFinger); },
         {"cover.leave", "new.enter"}},
        {"an element moved in from under no canvas",
         [](HeldFinger& s) { s.loose.transform().set_parent(&s.canvas.transform(), false); },
         {"cover.leave", "loose.enter"}},
        {"an element moved by its anchored position",
         [](HeldFinger& s) { s.away.get_component<RectTransform>()->anchored_position = kFinger; },
         {"cover.leave", "away.enter"}},
        {"an element moved by its transform",
         [](HeldFinger& s) { s.away.transform().set_local_position(Vec3(-400, -1000, 0)); },
         {"cover.leave", "away.enter"}},
        {"an element grown",
         [](HeldFinger& s) {
             // Centred on 900, 1500 this spans -100..1900 by 0..3000, which takes in the finger.
             // As a later sibling of "holder", "away" then lies above "cover".
             s.away.get_component<RectTransform>()->size_delta = {2000, 3000};
         },
         {"cover.leave", "away.enter"}},
        {"an element scaled",
         [](HeldFinger& s) {
             // 200 * 10 by 100 * 30 covers the same 2000 by 3000 area as the grown element, this
             // time through the transform and with the layout size unchanged.
             s.away.transform().set_local_scale({10, 30, 1});
         },
         {"cover.leave", "away.enter"}},
        {"the top graphic disabled",
         [](HeldFinger& s) { s.cover.get_component<Image>()->set_enabled(false); },
         {"cover.leave", "base.enter"}},
        {"the top graphic destroyed",
         [](HeldFinger& s) { s.world.destroy(*s.cover.get_component<Image>()); },
         {"cover.leave", "base.enter"}},
        {"the top graphic no longer a raycast target",
         [](HeldFinger& s) { s.cover.get_component<Image>()->raycast_target = false; },
         {"cover.leave", "base.enter"}},
        // An inactive or destroyed handler is not told that the finger left.
        {"the top element deactivated",
         [](HeldFinger& s) { s.cover.set_active(false); },
         {"base.enter"}},
        {"the top element's parent deactivated",
         [](HeldFinger& s) { s.holder.set_active(false); },
         {"base.enter"}},
        // Out of the list at once; the object itself goes at the end of the next frame.
        {"the top element destroyed",
         [](HeldFinger& s) { s.world.destroy(s.cover); },
         {"cover.leave", "base.enter"}},
        {"the top element put below",
         [](HeldFinger& s) { s.holder.transform().set_sibling_index(0); },
         {"cover.leave", "base.enter"}},
        {"the top element moved out of its canvas",
         [](HeldFinger& s) { s.cover.transform().set_parent(nullptr, false); },
         {"cover.leave", "base.enter"}},
        {"a mask over the top element enabled",
         [](HeldFinger& s) { s.holder.get_component<RectMask>()->set_enabled(true); },
         {"cover.leave", "base.enter"}},
        {"a mask added over the top element",
         [](HeldFinger& s) { s.holder.add_component<RectMask>(); },
         {"cover.leave", "base.enter"}},
        {"the top graphic no longer maskable, under a mask",
         [](HeldFinger& s) {
             // The mask alone already moves the finger from "cover" to "base". Stepping and
             // emptying the log here leaves only the events caused by the maskable flag.
             s.holder.get_component<RectMask>()->set_enabled(true);
             s.world.step();
             s.take();
             s.cover.get_component<Image>()->maskable = false;
         },
         {"base.leave", "cover.enter"}},
        {"the other canvas sorted on top",
         [](HeldFinger& s) { s.top.get_component<Canvas>()->sort_order = 5; },
         {"cover.leave", "popup.enter"}},
        {"the screen resized",
         [](HeldFinger& s) { s.world.set_screen_size(2160, 3840); },
         {"cover.leave"}},
        {"the canvas scaled by height",
         [](HeldFinger& s) {
             // Half the reference size doubles the canvas scale: "cover" moves to 800..1200 by
             // 900..1100 and "base" with it, away from the finger. "popup" is on the other canvas,
             // which keeps its scale, so it is the one left under the finger.
             s.canvas.get_component<CanvasScaler>()->reference_resolution = {540, 960};
         },
         {"cover.leave", "popup.enter"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // A new scene for each case, so that no change builds on the one before.
        HeldFinger scene;
        UiSystem& ui = UiSystem::of(scene.world);
        ASSERT_EQ(scene.take(), (Log{"cover.enter"}));
        scene.world.step();
        EXPECT_TRUE(scene.take().empty()) << "nothing changed, nothing routed";
        change.make(scene);
        // Asking for the list here may bring it up to date before the step does. The step must
        // still notice the change and send the enter and leave events.
        expect_kept_is_fresh(ui);  // asked within the frame, as game code does
        scene.world.step();
        EXPECT_EQ(scene.take(), change.then);
        expect_kept_is_fresh(ui);
    }
}

TEST(DrawListTest, AMouseAtRestGetsEnterAndLeaveWhenTheInterfaceChangesUnderIt) {
    HeldFinger scene;
    // Drops the enter event from the scene's construction.
    scene.take();
    Input& input = Input::of(scene.world);
    input.queue_touch_end(0, kFinger);
    input.queue_pointer_move({900, 1500});
    scene.world.step();
    EXPECT_EQ(scene.take(), (Log{"cover.leave", "away.enter"}));
    // No input is queued from here on, so the next step can route only because the interface
    // changed. "away" gets no leave event, as it is inactive by then, and "hidden" is shown and
    // moved under the resting mouse in the same frame.
    scene.away.set_active(false);
    scene.hidden.set_active(true);
    scene.hidden.get_component<RectTransform>()->anchored_position = {900, 1500};
    scene.world.step();
    EXPECT_EQ(scene.take(), (Log{"hidden.enter"}));
}

}  // namespace
