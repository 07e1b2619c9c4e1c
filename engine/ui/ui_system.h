#pragma once
// UiSystem: the canvases of a world, and the routing of pointers to their elements.
//
// Each frame, right after input is applied, every touch (in index order) and then the
// mouse-driven primary pointer are hit-tested against the canvases, topmost first (unless no
// touch is down and the mouse is idle, and no canvas came or went: then nothing is routed): the
// canvas of the highest sort order, and in it the graphic drawn last. Only raycast-target
// graphics of active objects catch pointers, and the notifications go to the nearest handler
// up the hierarchy from the graphic caught (see PointerHandler).
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace engine {

class Graphic;
class PointerHandler;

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

    // Every graphic to draw, all canvases in draw order.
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
    PointerHandler* handler_at(Vec2 screen_point) const;
    static Graphic* hit(const std::vector<UiDrawItem>& items, Vec2 screen_point);

    World* world_ = nullptr;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Canvas*> sorted_;
    // Reused buffers: one for the routing of a frame, one for queries from game code (which
    // may come from a handler while routing runs).
    std::vector<UiDrawItem> routing_items_;
    std::vector<UiDrawItem> query_items_;
    std::vector<PointerState> pointers_;
    Vec2 last_mouse_{0.0f};
    bool canvases_changed_ = false;
};

// Shortcuts for game code.
bool is_over_interface(World& world, Vec2 screen_point);
bool is_touch_over_interface(World& world, int touch_id);

}  // namespace engine
