#pragma once
// Input: touches, the primary pointer and keys, as seen by one frame.
//
// Input sources (the headless runner, tests, the desktop front end) queue events with the
// queue_* functions; the next frame's input phase applies them in order. Positions are in
// screen pixels, origin at the bottom left.
//
// Per frame:
//   - touches that ended or were cancelled last frame are gone; the others become stationary
//   - queued events apply in order. An event that would overwrite a change already made this
//     frame to the same touch, button or key (a release of something pressed this frame, a
//     move of a touch that began this frame ...) waits, with every event after it, for the
//     next frame, so that each press and release is seen for at least one frame. Moves of a
//     touch already moved this frame merge into one.
//   - the primary pointer (button 0) follows mouse events, and also the touch that began
//     while it was up, until that touch ends.
//   - axes for the on-screen stick, from a source without a touch (keys, automation), are
//     this frame's stick_axes(); the UI gives them to the first active joystick.
//
// An observer (input recording) sees every event as it is applied, with its frame: queued again
// before the same frames, the same events apply in the same order.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ring_queue.h"
#include "engine/core/world.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// An event as an input source queues it.
struct InputEvent {
    enum class Kind {
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        PointerDown,
        PointerUp,
        PointerMove,
        KeyDown,
        KeyUp,
        StickAxes,
    };
    Kind kind = Kind::TouchBegin;
    int id = 0;           // the touch's
    Vec2 position{0.0f};  // screen pixels; a stick's axes
    std::string key;      // a key's name
    bool operator==(const InputEvent&) const = default;
};

struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// Where the primary pointer's state last came from.
enum class PointerSource { None, Mouse, Touch };

class Input final : public Subsystem {
  public:
    // The world's input, added on first use.
    static Input& of(World& world) { return world.ensure_subsystem<Input>(); }

    // ---- input source interface: events for the next frame ----
    void queue_touch_begin(int id, Vec2 position);
    void queue_touch_move(int id, Vec2 position);
    void queue_touch_end(int id, Vec2 position);
    void queue_touch_cancel(int id);
    void queue_pointer_down(Vec2 position);
    void queue_pointer_up(Vec2 position);
    void queue_pointer_move(Vec2 position);
    void queue_key_down(std::string name);
    void queue_key_up(std::string name);
    // Axes (each -1..1) for the on-screen stick.
    void queue_stick_axes(Vec2 axes);
    void queue(InputEvent event) { queue_.push_back(std::move(event)); }

    // Sees each event as it applies, with the frame it applies in; empty: none.
    using Observer = std::function<void(std::int64_t frame, const InputEvent&)>;
    void set_observer(Observer observer) { observer_ = std::move(observer); }

    // ---- this frame's state ----
    // Touches in index order (the order they began).
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch* find_touch(int id) const;

    Vec2 pointer_position() const { return pointer_position_; }
    bool pointer_held() const { return pointer_held_; }
    bool pointer_went_down() const { return pointer_down_frame_ == frame_; }
    bool pointer_went_up() const { return pointer_up_frame_ == frame_; }
    PointerSource pointer_source() const { return pointer_source_; }

    // Keys by name ("space", "w", "escape" ...).
    bool key_held(std::string_view name) const;
    bool key_went_down(std::string_view name) const;
    bool key_went_up(std::string_view name) const;

    // Stick axes queued for this frame, if any.
    std::optional<Vec2> stick_axes() const {
        return stick_frame_ == frame_ ? std::optional<Vec2>(stick_axes_) : std::nullopt;
    }

    // The input phase: applies the queued events for the world's current frame.
    Phase phase() const override { return Phase::Input; }
    void run(World& world) override;

  private:
    struct Key {
        std::string name;
        bool held = false;
        std::int64_t down_frame = -1;
        std::int64_t up_frame = -1;
    };
    enum class Applied { Done, Wait };

    void start_frame();
    Applied apply(const InputEvent& event);
    Applied apply_touch(const InputEvent& event);
    Applied apply_pointer(const InputEvent& event);
    Applied apply_key(const InputEvent& event);
    Touch* touch_by_id(int id);
    Key& key_entry(const std::string& name);
    const Key* find_key(std::string_view name) const;
    void press_pointer(Vec2 position, PointerSource source);
    void release_pointer(Vec2 position);

    RingQueue<InputEvent> queue_;  // no allocation once it held its most events
    Observer observer_;
    std::vector<Touch> touches_;
    std::vector<Key> keys_;
    std::int64_t frame_ = -1;  // the world frame this state belongs to
    Vec2 pointer_position_{0.0f};
    bool pointer_held_ = false;
    std::int64_t pointer_down_frame_ = -2;
    std::int64_t pointer_up_frame_ = -2;
    PointerSource pointer_source_ = PointerSource::None;
    std::optional<int> primary_touch_;  // the touch driving the pointer
    Vec2 stick_axes_{0.0f};
    std::int64_t stick_frame_ = -2;
};

}  // namespace engine
