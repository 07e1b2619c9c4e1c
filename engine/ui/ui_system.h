#pragma once
// UiSystem: the canvases of a world, and the routing of pointers to their elements.
//
// Each frame, right after input is applied, every touch (in index order) and then the
// mouse-driven primary pointer are hit-tested against the canvases, topmost first (unless no
// touch is down and the mouse is idle, and the interface did not change: then nothing is
// routed): the
// canvas of the highest sort order, and in it the graphic drawn last. Only raycast-target
// graphics of active objects catch pointers, and the notifications go to the nearest handler
// up the hierarchy from the graphic caught (see PointerHandler).
//
// The draw list that routing, queries and drawing read is kept between frames and built again
// only when something it follows from changed: a canvas came, went or changed its sort order,
// scaler or screen; an element under one was activated, deactivated, added, removed, moved to
// another parent or place, destroyed, or had a component added, enabled, disabled or
// destroyed (the objects read are observed for this); an element's RectTransform fields or
// its Transform's offset or scale, or a graphic's maskable flag, differ from what they were
// (compared each time the list is used). Colours, raycast flags and texts are read from the
// graphics when used, so they need no new list.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {

class Graphic;
class Input;
class Joystick;
class PointerHandler;
struct PointerEvent;

class UiSystem final : public Subsystem {
  public:
    // The pointer id of the mouse-driven primary pointer.
    static constexpr int kMousePointer = -1;

    // The world's UI, added on first use together with the input it routes.
    static UiSystem& of(World& world);

    // The UI routing phase, right after the input phase.
    Phase phase() const override { return Phase::UiRouting; }
    void run(World& world) override;

    // Canvases take part while enabled.
    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);

    // Sticks take axes from input sources without a touch while enabled (the first made).
    void add_stick(Joystick& stick);
    void remove_stick(Joystick& stick);

    // Every graphic to draw, all canvases in draw order: the list kept, built again first if
    // it is out of date. Valid until the next call or the next change of the canvases.
    const std::vector<UiDrawItem>& draw_list();
    // The same list built afresh into `out`.
    void build_draw_list(std::vector<UiDrawItem>& out);

    // The topmost raycast-target graphic under a screen point, or nullptr.
    Graphic* raycast(Vec2 screen_point);
    bool is_over_interface(Vec2 screen_point) { return raycast(screen_point) != nullptr; }
    // Over an element where the touch of `touch_id` is now; false when there is no such touch.
    bool is_touch_over_interface(int touch_id);

  private:
    struct PointerState {
        int id = 0;
        Ref<PointerHandler> hovered;
        Ref<PointerHandler> pressed;
        Vec2 press_position{0.0f};
        Vec2 last_position{0.0f};
        bool seen = false;
    };
    struct PointerSample {
        int id = 0;
        Vec2 position{0.0f};
        bool pressed_now = false;
        bool released_now = false;
        bool cancelled = false;
        bool lifted = false;  // gone after this frame (a touch that ended)
    };

    void route(const PointerSample& sample);
    PointerState& state_for(int id);
    static PointerHandler* handler_at(const std::vector<UiDrawItem>& items, Vec2 screen_point);
    void notify(const Ref<PointerHandler>& handler,
                void (PointerHandler::*notification)(const PointerEvent&),
                const PointerEvent& event);
    static Graphic* hit(const std::vector<UiDrawItem>& items, Vec2 screen_point);
    bool draw_list_current() const;
    void build(std::vector<UiDrawItem>& out, UiLayoutInputs* inputs);

    World* world_ = nullptr;
    Input* input_ = nullptr;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Joystick>> sticks_;
    std::vector<Canvas*> sorted_;
    // The list kept, what it was built from, and the world's observed version then.
    std::vector<UiDrawItem> items_;
    UiLayoutInputs inputs_;
    std::uint64_t built_version_ = 0;
    bool items_stale_ = true;
    // Within one routing: the list was checked, and no handler was called since.
    bool routing_list_checked_ = false;
    std::vector<PointerState> pointers_;
    Vec2 last_mouse_{0.0f};
    bool canvases_changed_ = false;
};

// Shortcuts for game code.
bool is_over_interface(World& world, Vec2 screen_point);
bool is_touch_over_interface(World& world, int touch_id);

}  // namespace engine
