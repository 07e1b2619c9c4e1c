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

class CanvasScaler;
class Graphic;
class Canvas;

// One graphic to draw, in screen pixels; `clip` applies when `clipped` is set. `scale` is the
// screen pixels per canvas unit there (the canvas's scale factor times the element's scale).
struct UiDrawItem {
    Ref<Graphic> graphic;
    Rect rect;
    Rect clip;
    bool clipped = false;
    Vec2 scale{1.0f};
};

// What the draw lists of some canvases were laid out from, besides the hierarchy itself (the
// objects read are observed for that, see SceneObject::observe): each canvas's sort order,
// scaler and screen, each element's RectTransform fields and its Transform's offset and scale,
// each graphic's maskable flag. Until the world's observed version moves on, changed() tells
// whether a list built from them would come out different now.
class UiLayoutInputs {
  public:
    void clear();
    void add_canvas(const Canvas& canvas);
    void add_element(const SceneObject& object, const RectTransform* rect);
    void add_graphic(const Graphic& graphic);
    bool changed() const;

  private:
    struct CanvasInputs {
        const Canvas* canvas = nullptr;
        const CanvasScaler* scaler = nullptr;
        int sort_order = 0;
        Vec2 screen{0.0f};
        Vec2 reference_resolution{0.0f};
        float match_width_or_height = 0.0f;
        bool operator==(const CanvasInputs&) const = default;
    };
    struct ElementInputs {
        const SceneObject* object = nullptr;
        const RectTransform* rect = nullptr;
        Vec2 local_position{0.0f};
        Vec2 local_scale{0.0f};
        Vec2 anchor_min{0.0f};
        Vec2 anchor_max{0.0f};
        Vec2 pivot{0.0f};
        Vec2 anchored_position{0.0f};
        Vec2 size_delta{0.0f};
        bool operator==(const ElementInputs&) const = default;
    };
    struct GraphicInputs {
        const Graphic* graphic = nullptr;
        bool maskable = false;
        bool operator==(const GraphicInputs&) const = default;
    };
    static CanvasInputs read(const Canvas& canvas);
    static ElementInputs read(const SceneObject& object, const RectTransform* rect);

    std::vector<CanvasInputs> canvases_;
    std::vector<ElementInputs> elements_;
    std::vector<GraphicInputs> graphics_;
};

class Canvas : public Component {
  public:
    static KindBit kind_bit() {
        static const KindBit k = new_kind_bit();
        return k;
    }
    Canvas() { mark_kind_bit(kind_bit()); }

    int sort_order = 0;

    float scale_factor() const;
    UiFrame root_frame() const;
    // Under another canvas: laid out and drawn as part of that one.
    bool is_nested() const;

    // Appends this canvas's active, enabled graphics in draw order; with `inputs`, also what
    // they were laid out from, and observes the objects read.
    void append_draw_list(std::vector<UiDrawItem>& out, UiLayoutInputs* inputs = nullptr) const;

    void on_enable() override;
    void on_disable() override;

    ENGINE_DESCRIBED(Canvas)
};

}  // namespace engine
