#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

// ---- input source interface ----------------------------------------------------------

void Input::queue_touch_begin(int id, Vec2 position) {
    queue_.push_back({EventKind::TouchBegin, id, position, {}});
}
void Input::queue_touch_move(int id, Vec2 position) {
    queue_.push_back({EventKind::TouchMove, id, position, {}});
}
void Input::queue_touch_end(int id, Vec2 position) {
    queue_.push_back({EventKind::TouchEnd, id, position, {}});
}
void Input::queue_touch_cancel(int id) { queue_.push_back({EventKind::TouchCancel, id, {}, {}}); }
void Input::queue_pointer_down(Vec2 position) {
    queue_.push_back({EventKind::PointerDown, 0, position, {}});
}
void Input::queue_pointer_up(Vec2 position) {
    queue_.push_back({EventKind::PointerUp, 0, position, {}});
}
void Input::queue_pointer_move(Vec2 position) {
    queue_.push_back({EventKind::PointerMove, 0, position, {}});
}
void Input::queue_key_down(std::string name) {
    queue_.push_back({EventKind::KeyDown, 0, {}, std::move(name)});
}
void Input::queue_key_up(std::string name) {
    queue_.push_back({EventKind::KeyUp, 0, {}, std::move(name)});
}

// ---- state ---------------------------------------------------------------------------

const Touch* Input::find_touch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

Touch* Input::touch_by_id(int id) { return const_cast<Touch*>(find_touch(id)); }

const Input::Key* Input::find_key(std::string_view name) const {
    for (const Key& k : keys_)
        if (k.name == name) return &k;
    return nullptr;
}

Input::Key& Input::key_entry(const std::string& name) {
    if (const Key* k = find_key(name)) return const_cast<Key&>(*k);
    keys_.push_back({name});
    return keys_.back();
}

bool Input::key_held(std::string_view name) const {
    const Key* k = find_key(name);
    return k && k->held;
}
bool Input::key_went_down(std::string_view name) const {
    const Key* k = find_key(name);
    return k && k->down_frame == frame_;
}
bool Input::key_went_up(std::string_view name) const {
    const Key* k = find_key(name);
    return k && k->up_frame == frame_;
}

// ---- frame ---------------------------------------------------------------------------

void Input::run(World& world) {
    frame_ = world.time().frame_count();
    start_frame();
    while (!queue_.empty() && apply(queue_.front()) == Applied::Done) queue_.pop_front();
}

void Input::start_frame() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
}

Input::Applied Input::apply(const QueuedEvent& event) {
    switch (event.kind) {
        case EventKind::TouchBegin:
        case EventKind::TouchMove:
        case EventKind::TouchEnd:
        case EventKind::TouchCancel:
            return apply_touch(event);
        case EventKind::PointerDown:
        case EventKind::PointerUp:
        case EventKind::PointerMove:
            return apply_pointer(event);
        case EventKind::KeyDown:
        case EventKind::KeyUp:
            return apply_key(event);
    }
    return Applied::Done;
}

Input::Applied Input::apply_touch(const QueuedEvent& event) {
    Touch* touch = touch_by_id(event.id);
    const bool finished_now =
        touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Cancelled);
    switch (event.kind) {
        case EventKind::TouchBegin: {
            if (finished_now) return Applied::Wait;
            if (touch) {
                log::warning("touch " + std::to_string(event.id) + " began while down; ignored");
                return Applied::Done;
            }
            const bool takes_pointer = !pointer_held_;
            if (takes_pointer && pointer_up_frame_ == frame_) return Applied::Wait;
            touches_.push_back({event.id, event.position, TouchPhase::Began});
            if (takes_pointer) {
                primary_touch_ = event.id;
                press_pointer(event.position, PointerSource::Touch);
            }
            return Applied::Done;
        }
        case EventKind::TouchMove:
            if (!touch) return Applied::Done;  // a stray move of a finished touch
            if (touch->phase == TouchPhase::Began || finished_now) return Applied::Wait;
            touch->position = event.position;
            touch->phase = TouchPhase::Moved;
            if (primary_touch_ == event.id) pointer_position_ = event.position;
            return Applied::Done;
        default: {  // end or cancel
            if (!touch || finished_now) return Applied::Done;
            if (touch->phase != TouchPhase::Stationary) return Applied::Wait;
            const bool ended = event.kind == EventKind::TouchEnd;
            if (ended) touch->position = event.position;
            touch->phase = ended ? TouchPhase::Ended : TouchPhase::Cancelled;
            if (primary_touch_ == event.id) release_pointer(touch->position);
            return Applied::Done;
        }
    }
}

Input::Applied Input::apply_pointer(const QueuedEvent& event) {
    // While a touch drives the pointer, the mouse leaves it alone.
    if (primary_touch_) return Applied::Done;
    switch (event.kind) {
        case EventKind::PointerDown:
            if (pointer_held_) return Applied::Done;
            if (pointer_up_frame_ == frame_) return Applied::Wait;
            press_pointer(event.position, PointerSource::Mouse);
            return Applied::Done;
        case EventKind::PointerUp:
            if (!pointer_held_) return Applied::Done;
            if (pointer_down_frame_ == frame_) return Applied::Wait;
            release_pointer(event.position);
            return Applied::Done;
        default:  // move
            if (pointer_held_ && pointer_down_frame_ == frame_) return Applied::Wait;
            pointer_position_ = event.position;
            pointer_source_ = PointerSource::Mouse;
            return Applied::Done;
    }
}

Input::Applied Input::apply_key(const QueuedEvent& event) {
    Key& key = key_entry(event.key);
    if (event.kind == EventKind::KeyDown) {
        if (key.held) return Applied::Done;
        if (key.up_frame == frame_) return Applied::Wait;
        key.held = true;
        key.down_frame = frame_;
    } else {
        if (!key.held) return Applied::Done;
        if (key.down_frame == frame_) return Applied::Wait;
        key.held = false;
        key.up_frame = frame_;
    }
    return Applied::Done;
}

void Input::press_pointer(Vec2 position, PointerSource source) {
    pointer_held_ = true;
    pointer_down_frame_ = frame_;
    pointer_position_ = position;
    pointer_source_ = source;
}

void Input::release_pointer(Vec2 position) {
    pointer_held_ = false;
    pointer_up_frame_ = frame_;
    pointer_position_ = position;
    primary_touch_.reset();
}

}  // namespace engine
