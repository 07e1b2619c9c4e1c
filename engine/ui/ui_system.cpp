/*
 * Turns the enabled canvases into one list of items to draw, and uses that list to find what each
 * pointer is over. build() sorts the canvases and lets each append its items; draw_list() keeps
 * the result until something it was read from differs. run() passes the touches and the mouse to
 * route(), which compares the handler now under the pointer with the one remembered in its
 * PointerState and sends the notifications. Handlers may change the interface meanwhile, so
 * targets are held as Refs and the list is checked again before the next pointer.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/joystick.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

UiSystem& UiSystem::of(World& world) {
    Input& input = Input::of(world);
    UiSystem& ui = world.ensure_subsystem<UiSystem>();
    ui.world_ = &world;
    ui.input_ = &input;
    return ui;
}

void UiSystem::add_canvas(Canvas& canvas) {
    // A canvas already listed keeps its place, but the call still makes the list stale and forces
    // the next routing, even with idle pointers.
    if (std::find(canvases_.begin(), canvases_.end(), Ref<Canvas>(canvas)) == canvases_.end())
        canvases_.emplace_back(canvas);
    canvases_changed_ = true;
    items_stale_ = true;
}

void UiSystem::remove_canvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c == &canvas || !c; });
    canvases_changed_ = true;
    items_stale_ = true;
}

void UiSystem::add_stick(Joystick& stick) {
    if (std::find(sticks_.begin(), sticks_.end(), Ref<Joystick>(stick)) == sticks_.end())
        sticks_.emplace_back(stick);
}

void UiSystem::remove_stick(Joystick& stick) {
    std::erase_if(sticks_, [&](const Ref<Joystick>& s) { return s == &stick || !s; });
}

// With `inputs`, the objects read are observed and the values recorded for later comparison; with
// nullptr the build leaves no trace in the kept list's bookkeeping.
void UiSystem::build(std::vector<UiDrawItem>& out, UiLayoutInputs* inputs) {
    out.clear();
    sorted_.clear();
    for (const Ref<Canvas>& c : canvases_) {
        // A nested canvas's own ancestors decide that it is one: they are observed too.
        if (c && inputs)
            for (const Transform* t = &c->transform(); t; t = t->parent()) t->object().observe();
        if (c && !c->is_nested()) sorted_.push_back(c.get());
    }
    // By sort order, those of one order as they were added: an insertion sort in place, for a
    // handful of canvases (std::stable_sort would allocate a buffer each frame).
    for (std::size_t i = 1; i < sorted_.size(); ++i)
        for (std::size_t j = i; j > 0 && sorted_[j]->sort_order < sorted_[j - 1]->sort_order; --j)
            std::swap(sorted_[j], sorted_[j - 1]);
    for (const Canvas* c : sorted_) c->append_draw_list(out, inputs);
}

void UiSystem::build_draw_list(std::vector<UiDrawItem>& out) { build(out, nullptr); }

bool UiSystem::draw_list_current() const {
    // The version covers changes to observed objects; inputs_ compares the recorded layout values
    // and comes last, after the cheaper tests.
    return !items_stale_ && world_ && world_->observed_version() == built_version_ &&
           !inputs_.changed();
}

const std::vector<UiDrawItem>& UiSystem::draw_list() {
    if (!draw_list_current()) {
        inputs_.clear();
        build(items_, &inputs_);
        // Without a world there is no version to compare, so the list stays stale and is rebuilt
        // at every call.
        items_stale_ = !world_;
        if (world_) built_version_ = world_->observed_version();
    }
    return items_;
}

// Walks the list backwards because the item drawn last is on top. A clipped item must contain the
// point in its clip as well as its rectangle, so its hidden part lets pointers through.
Graphic* UiSystem::hit(const std::vector<UiDrawItem>& items, Vec2 p) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic.get();
        if (g && g->raycast_target && it->rect.contains(p) &&
            (!it->clipped || it->clip.contains(p)))
            return g;
    }
    return nullptr;
}

Graphic* UiSystem::raycast(Vec2 screen_point) { return hit(draw_list(), screen_point); }

bool UiSystem::is_touch_over_interface(int touch_id) {
    const Touch* touch = input_ ? input_->find_touch(touch_id) : nullptr;
    return touch && is_over_interface(touch->position);
}

// The search climbs only from the topmost graphic hit. A graphic with no handler above it
// therefore still blocks whatever lies beneath it. The kind bit is what makes the static_cast
// valid.
PointerHandler* UiSystem::handler_at(const std::vector<UiDrawItem>& items, Vec2 screen_point) {
    Graphic* g = hit(items, screen_point);
    for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
        for (const auto& component : t->object().components())
            if (component->has_kind_bit(PointerHandler::kind_bit()) &&
                component->is_active_and_enabled())
                return static_cast<PointerHandler*>(component.get());
    return nullptr;
}

// The reference points into pointers_, so adding another pointer may invalidate it.
UiSystem::PointerState& UiSystem::state_for(int id) {
    for (PointerState& s : pointers_)
        if (s.id == id) return s;
    PointerState& s = pointers_.emplace_back();
    s.id = id;
    return s;
}

namespace {
// The handler behind a Ref if it may still be notified.
PointerHandler* reachable(const Ref<PointerHandler>& ref) {
    PointerHandler* h = ref.get();
    return h && h->is_active_and_enabled() ? h : nullptr;
}
}  // namespace

void UiSystem::notify(const Ref<PointerHandler>& handler,
                      void (PointerHandler::*notification)(const PointerEvent&),
                      const PointerEvent& event) {
    PointerHandler* h = reachable(handler);
    if (!h) return;
    routing_list_checked_ = false;  // the handler may change the interface
    (h->*notification)(event);
}

void UiSystem::route(const PointerSample& sample) {
    PointerState& state = state_for(sample.id);
    state.seen = true;
    // The list was checked for this routing, and no handler has been called since.
    if (!routing_list_checked_) draw_list();
    routing_list_checked_ = true;
    // Looked up once, so every event of this sample uses the same target even if a handler
    // rearranges the interface.
    const Ref<PointerHandler> over = handler_at(items_, sample.position);
    PointerEvent event{sample.id, sample.position, state.press_position};

    if (state.hovered != over) {
        notify(state.hovered, &PointerHandler::on_pointer_leave, event);
        state.hovered = over;
        notify(over, &PointerHandler::on_pointer_enter, event);
    }
    // Drags go to the handler that was pressed, even after the pointer has left it. A move in the
    // frame of the press sends no drag.
    if (sample.pressed_now) {
        state.pressed = over;
        state.press_position = event.press_position = sample.position;
        notify(over, &PointerHandler::on_pointer_down, event);
    } else if (sample.position != state.last_position) {
        notify(state.pressed, &PointerHandler::on_pointer_drag, event);
    }
    if (sample.released_now) {
        // The press is cleared before the handler is told of it. A click follows only when the
        // release is over the handler that was pressed; if on_pointer_up disables that handler,
        // notify() drops the click.
        const Ref<PointerHandler> pressed = state.pressed;
        state.pressed = nullptr;
        notify(pressed, &PointerHandler::on_pointer_up, event);
        if (!sample.cancelled && pressed == over)
            notify(pressed, &PointerHandler::on_pointer_click, event);
    }
    state.last_position = sample.position;
    if (sample.lifted) {
        notify(state.hovered, &PointerHandler::on_pointer_leave, event);
        state.hovered = nullptr;
        state.seen = false;  // forgotten below
    }
}

void UiSystem::run(World& world) {
    world_ = &world;
    if (!input_) input_ = world.subsystem<Input>();
    Input* input = input_;
    if (!input) return;
    // Axes from a source without a touch (keys, automation) go to the first stick made of
    // those enabled.
    if (const std::optional<Vec2> axes = input->stick_axes()) {
        // The lowest instance id wins, whatever the order of enabling: of 12, 7 and 9 it is 7.
        Joystick* first = nullptr;
        for (const Ref<Joystick>& s : sticks_)
            if (Joystick* stick = s.get();
                stick && (!first || stick->object().instance_id() < first->object().instance_id()))
                first = stick;
        if (first) first->set_axes(*axes);
    }
    // With no touch, and the mouse neither pressed, released, held nor moved, nothing can
    // change for a pointer unless the interface under it did: nothing is routed.
    const bool mouse = input->pointer_source() == PointerSource::Mouse;
    const bool mouse_busy =
        mouse && (input->pointer_held() || input->pointer_went_down() || input->pointer_went_up() ||
                  input->pointer_position() != last_mouse_);
    last_mouse_ = input->pointer_position();
    // Without touches or a mouse there is nothing to hit-test, so the list is checked only for a
    // mouse. An idle mouse is still routed when the interface moved beneath it.
    if (input->touches().empty() && !mouse_busy && !canvases_changed_ &&
        (!mouse || draw_list_current()))
        return;
    canvases_changed_ = false;

    routing_list_checked_ = false;  // game code ran since the last routing
    for (PointerState& s : pointers_) s.seen = false;
    for (const Touch& touch : input->touches()) {
        const bool finished =
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
        // An ended touch is both released and lifted, which drops its state; the mouse is never
        // lifted, so its hover outlasts a release.
        route({touch.id, touch.position, touch.phase == TouchPhase::Began, finished,
               touch.phase == TouchPhase::Cancelled, finished});
    }
    if (mouse)
        route({kMousePointer, input->pointer_position(), input->pointer_went_down(),
               input->pointer_went_up(), false, false});
    // A touch that later reuses an id starts with a fresh state.
    std::erase_if(pointers_, [](const PointerState& s) { return !s.seen; });
}

bool is_over_interface(World& world, Vec2 screen_point) {
    return UiSystem::of(world).is_over_interface(screen_point);
}

bool is_touch_over_interface(World& world, int touch_id) {
    return UiSystem::of(world).is_touch_over_interface(touch_id);
}

}  // namespace engine
