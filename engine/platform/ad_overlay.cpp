/*
 * Builds a full-screen countdown overlay out of UI objects and reports back through two callbacks.
 * open() creates the hierarchy and fills in the component; updates then count down to Finish(),
 * which runs the first callback but leaves the overlay up. Close() destroys it and runs the
 * second, whether or not the countdown has finished, while Remove() destroys it without running
 * either.
 */
#include "engine/platform/ad_overlay.h"

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AdOverlay, Component) {
    type.read_only("kind", &AdOverlay::kind)
        .read_only("seconds_left", &AdOverlay::seconds_left)
        .read_only("finished", &AdOverlay::finished);
    type.operation("Finish", &AdOverlay::Finish).operation("Close", &AdOverlay::Close);
}

namespace {

RectTransform& place(SceneObject& object, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
                     Vec2 position, Vec2 size) {
    auto& rect = object.add_component<RectTransform>();
    rect.anchor_min = anchor_min;
    rect.anchor_max = anchor_max;
    rect.pivot = pivot;
    rect.anchored_position = position;
    rect.size_delta = size;
    return rect;
}

Text& add_text(SceneObject& object, std::string text, int size, Color color) {
    auto& t = object.add_component<Text>();
    t.text = std::move(text);
    t.font_size = size;
    t.color = color;
    // Keeps the text from taking pointer hits, so that the label on the close button does not
    // block the button beneath it.
    t.raycast_target = false;
    return t;
}

}  // namespace

AdOverlay& AdOverlay::open(World& world, const std::string& kind, double seconds,
                           std::string finished_text, std::function<void()> on_finished,
                           std::function<void()> on_close) {
    SceneObject& root = world.create_object("AdOverlay");
    root.set_persistent(true);
    root.add_component<CanvasScaler>().match_width_or_height = 0.5f;
    root.add_component<Canvas>().sort_order = kSortOrder;

    SceneObject& shade = world.create_object("Shade", &root.transform());
    // Anchors on opposite corners with a zero size delta stretch the shade over its whole parent.
    place(shade, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    shade.add_component<Image>().color = Color{0.03f, 0.04f, 0.07f, 0.94f};

    SceneObject& title = world.create_object("Kind", &root.transform());
    place(title, Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -420.0f),
          Vec2(1000.0f, 120.0f));
    add_text(title, kind, 84, Color{0.95f, 0.76f, 0.19f, 1.0f});

    SceneObject& count = world.create_object("Countdown", &root.transform());
    place(count, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(1000.0f, 260.0f));
    Text& countdown = add_text(count, "", 180, Color{});

    SceneObject& close = world.create_object("Close", &root.transform());
    place(close, Vec2(1.0f), Vec2(1.0f), Vec2(1.0f), Vec2(-40.0f, -60.0f), Vec2(280.0f, 130.0f));
    close.add_component<Image>().color = Color{0.33f, 0.37f, 0.43f, 1.0f};
    Button& button = close.add_component<Button>();
    SceneObject& label = world.create_object("Text", &close.transform());
    place(label, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
    add_text(label, "CLOSE", 52, Color{});

    AdOverlay& overlay = root.add_component<AdOverlay>();
    overlay.kind = kind;
    overlay.seconds_left = seconds;
    overlay.countdown_ = &countdown;
    overlay.finished_text_ = std::move(finished_text);
    overlay.on_finished_ = std::move(on_finished);
    overlay.on_close_ = std::move(on_close);
    // Fills the text at once, so that it is not blank until the first update.
    overlay.show_seconds();
    // The listener holds a Ref and tests it, so a click that comes after the overlay is gone does
    // nothing.
    button.click.add_listener([ref = Ref<AdOverlay>(&overlay)] {
        if (ref) ref->Close();
    });
    return overlay;
}

// Overlays already waiting to be destroyed are passed over, whether the component or its object is
// pending, so one that was just closed does not count as showing.
AdOverlay* AdOverlay::showing(World& world) {
    for (AdOverlay* overlay : world.find_all<AdOverlay>())
        if (!overlay->is_destroy_pending() && !overlay->object().is_destroy_pending())
            return overlay;
    return nullptr;
}

// Rounds up, so that 4.2 seconds left shows 5 and 0.3 still shows 1.
void AdOverlay::show_seconds() {
    if (!countdown_) return;
    countdown_->text =
        finished ? finished_text_ : std::to_string(static_cast<int>(std::ceil(seconds_left)));
}

void AdOverlay::on_update() {
    if (finished) return;
    // Uses unscaled time, so slowing or pausing game time does not hold up the countdown.
    seconds_left = std::max(0.0, seconds_left - world().time().unscaled_delta_time());
    if (seconds_left <= 0.0) Finish();
    show_seconds();
}

// Runs on_finished_ at most once, whether the countdown or a direct call gets here first. The flag
// and the text are set before the callback, so a callback that calls Finish() again returns at
// once and one that reads the state sees it finished.
void AdOverlay::Finish() {
    if (finished) return;
    finished = true;
    seconds_left = 0.0;
    show_seconds();
    if (on_finished_) on_finished_();
}

void AdOverlay::Close() {
    if (object().is_destroy_pending()) return;
    world().destroy(object());
    // Moved into a local, so the call does not depend on the member outliving whatever the
    // callback does. Destruction has already been requested by then.
    if (auto on_close = std::move(on_close_)) on_close();
}

void AdOverlay::Remove() {
    on_close_ = nullptr;
    world().destroy(object());
}

}  // namespace engine
