#pragma once
// Canvas: the root of a tree of UI elements, laid out over the whole screen.
//
// Draw order is the tree in depth-first order: a parent before its children, earlier
// siblings before later ones, so later siblings and deeper children are on top. Several
// canvases draw in ascending sort order (equal orders in the order they were enabled). A
// canvas under another canvas is an ordinary element of the outer one.
//
// The canvas's size in canvas units is the screen size divided by its scale factor, which a
// CanvasScaler on the same object gives (1 without one).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/described.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic;

// One graphic to draw, in screen pixels; `clip` applies when `clipped` is set.
struct UiDrawItem {
    Ref<Graphic> graphic;
    Rect rect;
    Rect clip;
    bool clipped = false;
};

class Canvas : public Component {
  public:
    int sort_order = 0;

    float scale_factor() const;
    UiFrame root_frame() const;
    // Under another canvas: laid out and drawn as part of that one.
    bool is_nested() const;

    // Appends this canvas's active, enabled graphics in draw order.
    void append_draw_list(std::vector<UiDrawItem>& out) const;

    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(Canvas)
};

}  // namespace engine
