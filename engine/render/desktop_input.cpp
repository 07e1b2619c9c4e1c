/*
 * Window events become touches and keys queued in the world's Input. Events are sorted into begin,
 * move and end, which share one list of open contacts, so a mouse press, a finger or a bound key
 * keeps the same touch number from press to release. A bound button key is queued as a key and
 * also opens a contact on its control. Stick keys are only noted as held when their events arrive;
 * update(), run before each frame, turns them into axes.
 */
#include "engine/render/desktop_input.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"

namespace engine {

DesktopInput::DesktopInput(World& world, KeyBindings bindings)
    : world_(world), bindings_(std::move(bindings)) {}

DesktopInput::Contact* DesktopInput::find(Source source, std::int64_t id) {
    for (Contact& c : contacts_)
        if (c.source == source && c.id == id) return &c;
    return nullptr;
}

void DesktopInput::begin(Source source, std::int64_t id, Vec2 position) {
    // A press from a source that is already down is dropped, so one contact never begins twice or
    // changes its touch number midway.
    if (find(source, id)) return;
    // The lowest touch id not in use: the mouse is touch 0 whenever no finger holds it.
    int touch = 0;
    // With touches 0 and 2 open the loop stops at 1. A number freed by end() goes to the next
    // press.
    while (std::any_of(contacts_.begin(), contacts_.end(),
                       [&](const Contact& c) { return c.touch == touch; }))
        ++touch;
    contacts_.push_back({source, id, touch, position});
    Input::of(world_).queue_touch_begin(touch, position);
}

void DesktopInput::move(Source source, std::int64_t id, Vec2 position) {
    Contact* c = find(source, id);
    // A mouse moving with no button held has no contact, so hovering queues nothing.
    if (!c || c->position == position) return;
    c->position = position;
    Input::of(world_).queue_touch_move(c->touch, position);
}

void DesktopInput::end(Source source, std::int64_t id) {
    Contact* c = find(source, id);
    if (!c) return;
    // Must come before the erase: c points into contacts_.
    Input::of(world_).queue_touch_end(c->touch, c->position);
    contacts_.erase(contacts_.begin() + (c - contacts_.data()));
}

void DesktopInput::handle(const WindowEvent& event) {
    using Kind = WindowEvent::Kind;
    switch (event.kind) {
        case Kind::MouseDown:
            begin(Source::Mouse, 0, event.position);
            break;
        case Kind::MouseMove:
            move(Source::Mouse, 0, event.position);
            break;
        case Kind::MouseUp:
            // end() sends the last stored position, so the release point is stored first.
            move(Source::Mouse, 0, event.position);
            end(Source::Mouse, 0);
            break;
        case Kind::FingerDown:
            begin(Source::Finger, event.finger, event.position);
            break;
        case Kind::FingerMove:
            move(Source::Finger, event.finger, event.position);
            break;
        case Kind::FingerUp:
            move(Source::Finger, event.finger, event.position);
            end(Source::Finger, event.finger);
            break;
        case Kind::KeyDown:
            key_down(event.key);
            break;
        case Kind::KeyUp:
            key_up(event.key);
            break;
        default:
            break;
    }
}

SceneObject* DesktopInput::bound_object(const std::vector<std::string>& paths) const {
    for (const std::string& path : paths)
        if (SceneObject* o = world_.find_object(path); o && o->active_in_hierarchy()) return o;
    return nullptr;
}

Joystick* DesktopInput::bound_joystick() const {
    if (!bindings_.joystick) return nullptr;
    SceneObject* o = bound_object(bindings_.joystick->objects);
    return o ? o->get_component<Joystick>() : nullptr;
}

void DesktopInput::key_down(const std::string& key) {
    // Repeats of a held key stop here, before they could queue another key press.
    if (std::find(held_keys_.begin(), held_keys_.end(), key) != held_keys_.end()) return;
    held_keys_.push_back(key);
    Input::of(world_).queue_key_down(key);
    for (std::size_t i = 0; i < bindings_.buttons.size(); ++i) {
        if (bindings_.buttons[i].key != key) continue;
        SceneObject* control = bound_object(bindings_.buttons[i].objects);
        if (!control) continue;
        const Rect rect = frame_of(*control) ? frame_of(*control)->screen_rect() : Rect{};
        // The binding's index is the contact id, so two buttons bound to one key hold separate
        // touches. A control whose rectangle has no area gets no touch, though the key itself is
        // already queued.
        if (rect.size().x > 0.0f && rect.size().y > 0.0f)
            begin(Source::Key, static_cast<std::int64_t>(i), rect.center());
    }
}

void DesktopInput::key_up(const std::string& key) {
    const auto held = std::find(held_keys_.begin(), held_keys_.end(), key);
    if (held == held_keys_.end()) return;
    held_keys_.erase(held);
    Input::of(world_).queue_key_up(key);
    // Found by index, not by looking the control up again, so the touch ends even if the control
    // went inactive meanwhile. Bindings that opened no contact are ignored by end().
    for (std::size_t i = 0; i < bindings_.buttons.size(); ++i)
        if (bindings_.buttons[i].key == key) end(Source::Key, static_cast<std::int64_t>(i));
}

void DesktopInput::update() {
    Joystick* stick = bound_joystick();
    if (!stick || stick->driving_pointer()) return;
    const KeyBindings::Stick& keys = *bindings_.joystick;
    auto held = [&](const std::string& k) {
        return std::find(held_keys_.begin(), held_keys_.end(), k) != held_keys_.end() ? 1.0f : 0.0f;
    };
    Vec2 axes(held(keys.right) - held(keys.left), held(keys.up) - held(keys.down));
    // Right and up give (1, 1), sent as about (0.71, 0.71), so a diagonal is no stronger than a
    // straight push. Opposite keys cancel to zero, which cannot be normalised.
    if (axes != Vec2(0.0f)) {
        Input::of(world_).queue_stick_axes(glm::normalize(axes));
        stick_moved_by_keys_ = true;
    } else if (stick_moved_by_keys_) {
        // The zero is sent once, on the first update without a direction, and only if keys had
        // moved the stick.
        Input::of(world_).queue_stick_axes(Vec2(0.0f));
        stick_moved_by_keys_ = false;
    }
}

}  // namespace engine
