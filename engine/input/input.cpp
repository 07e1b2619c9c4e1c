/*
 * Turns queued input events into the state one frame sees. Sources push onto queue_; run ages the
 * touches, then applies events from the front until the queue is empty or a handler answers Wait.
 * A waiting event stays at the front and is tried again next frame, which keeps the order.
 * Presses, releases and stick axes are stamped with the frame number and compared with frame_, so
 * they expire by themselves when the frame moves on.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

using Kind = InputEvent::Kind;

// ---- input source interface ----------------------------------------------------------

void Input::queue_touch_begin(int id, Vec2 position) {
    queue_.push_back({Kind::TouchBegin, id, position, {}});
}
void Input::queue_touch_move(int id, Vec2 position) {
    queue_.push_back({Kind::TouchMove, id, position, {}});
}
void Input::queue_touch_end(int id, Vec2 position) {
    queue_.push_back({Kind::TouchEnd, id, position, {}});
}
void Input::queue_touch_cancel(int id) { queue_.push_back({Kind::TouchCancel, id, {}, {}}); }
void Input::queue_pointer_down(Vec2 position) {
    queue_.push_back({Kind::PointerDown, 0, position, {}});
}
void Input::queue_pointer_up(Vec2 position) {
    queue_.push_back({Kind::PointerUp, 0, position, {}});
}
void Input::queue_pointer_move(Vec2 position) {
    queue_.push_back({Kind::PointerMove, 0, position, {}});
}
void Input::queue_key_down(std::string name) {
    queue_.push_back({Kind::KeyDown, 0, {}, std::move(name)});
}
void Input::queue_key_up(std::string name) {
    queue_.push_back({Kind::KeyUp, 0, {}, std::move(name)});
}
void Input::queue_stick_axes(Vec2 axes) { queue_.push_back({Kind::StickAxes, 0, axes, {}}); }

// ---- state ---------------------------------------------------------------------------

const Touch* Input::find_touch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

// The cast is sound because touches_ belongs to this non-const object.
Touch* Input::touch_by_id(int id) { return const_cast<Touch*>(find_touch(id)); }

const Input::Key* Input::find_key(std::string_view name) const {
    for (const Key& k : keys_)
        if (k.name == name) return &k;
    return nullptr;
}

// Finds the key, or adds it as not held with both frames at -1. The reference points into keys_,
// so it holds only until another key is added.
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
    // Set before any event is applied, because the handlers stamp and compare with it.
    frame_ = world.time().frame_count();
    start_frame();
    // Done also covers events that were ignored, so the observer sees those too. The event is
    // popped only after the observer has read it in place.
    while (!queue_.empty() && apply(queue_.front()) == Applied::Done) {
        if (observer_) observer_(frame_, queue_.front());
        queue_.pop_front();
    }
}

void Input::start_frame() {
    // Finished touches are erased here, not when they end, so that the whole frame in which they
    // ended can still read them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
}

Input::Applied Input::apply(const InputEvent& event) {
    switch (event.kind) {
        case Kind::TouchBegin:
        case Kind::TouchMove:
        case Kind::TouchEnd:
        case Kind::TouchCancel:
            return apply_touch(event);
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::PointerMove:
            return apply_pointer(event);
        case Kind::KeyDown:
        case Kind::KeyUp:
            return apply_key(event);
        case Kind::StickAxes:
            stick_axes_ = event.position;
            stick_frame_ = frame_;
            return Applied::Done;
    }
    // Reached only by a value outside the enum; Done drops the event so that it cannot block the
    // queue.
    return Applied::Done;
}

Input::Applied Input::apply_touch(const InputEvent& event) {
    Touch* touch = touch_by_id(event.id);
    // A touch that finished this frame stays in touches_ until the next start_frame, so its id can
    // still be found.
    const bool finished_now =
        touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Cancelled);
    switch (event.kind) {
        case Kind::TouchBegin: {
            // The id is being used again in the frame its last touch finished. Waiting lets the
            // old entry go first, otherwise two entries would share one id.
            if (finished_now) return Applied::Wait;
            if (touch) {
                log::warning("touch " + std::to_string(event.id) + " began while down; ignored");
                return Applied::Done;
            }
            // Only a touch that finds the pointer up takes it. With touch 1 holding the pointer,
            // touch 2 is just added to touches_ and need not wait for the pointer.
            const bool takes_pointer = !pointer_held_;
            if (takes_pointer && pointer_up_frame_ == frame_) return Applied::Wait;
            touches_.push_back({event.id, event.position, TouchPhase::Began});
            if (takes_pointer) {
                primary_touch_ = event.id;
                press_pointer(event.position, PointerSource::Touch);
            }
            return Applied::Done;
        }
        case Kind::TouchMove:
            if (!touch) return Applied::Done;  // a stray move of a finished touch
            // A move that waits behind a finished touch finds no entry next frame and is then
            // dropped as a stray.
            if (touch->phase == TouchPhase::Began || finished_now) return Applied::Wait;
            touch->position = event.position;
            touch->phase = TouchPhase::Moved;
            if (primary_touch_ == event.id) pointer_position_ = event.position;
            return Applied::Done;
        default: {  // end or cancel
            if (!touch || finished_now) return Applied::Done;
            // Began and Moved both have to be seen for a frame before the end. Begin, move, move
            // and end queued together take three frames: begin in the first, both moves in the
            // second, the end in the third; the entry is gone in the fourth.
            if (touch->phase != TouchPhase::Stationary) return Applied::Wait;
            const bool ended = event.kind == Kind::TouchEnd;
            // A cancel carries no position, so the touch, and the pointer if it drives it, stay at
            // the last known place.
            if (ended) touch->position = event.position;
            touch->phase = ended ? TouchPhase::Ended : TouchPhase::Cancelled;
            if (primary_touch_ == event.id) release_pointer(touch->position);
            return Applied::Done;
        }
    }
}

Input::Applied Input::apply_pointer(const InputEvent& event) {
    // While a touch drives the pointer, the mouse leaves it alone.
    if (primary_touch_) return Applied::Done;
    switch (event.kind) {
        case Kind::PointerDown:
            if (pointer_held_) return Applied::Done;
            // A press in the frame of a release would leave pointer_held() true all through that
            // frame, hiding the gap between the two.
            if (pointer_up_frame_ == frame_) return Applied::Wait;
            press_pointer(event.position, PointerSource::Mouse);
            return Applied::Done;
        case Kind::PointerUp:
            if (!pointer_held_) return Applied::Done;
            if (pointer_down_frame_ == frame_) return Applied::Wait;
            release_pointer(event.position);
            return Applied::Done;
        default:  // move
            // The press position stays readable for its whole frame. Without a button held, moves
            // apply at once and the last one wins.
            if (pointer_held_ && pointer_down_frame_ == frame_) return Applied::Wait;
            pointer_position_ = event.position;
            pointer_source_ = PointerSource::Mouse;
            return Applied::Done;
    }
}

Input::Applied Input::apply_key(const InputEvent& event) {
    Key& key = key_entry(event.key);
    if (event.kind == Kind::KeyDown) {
        // A repeated down of a held key leaves down_frame alone, so key_went_down does not fire
        // again.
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
    // Hands the pointer back to the mouse; after a mouse release it is already empty.
    primary_touch_.reset();
}

}  // namespace engine
