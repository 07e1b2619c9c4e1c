/*
 * Flattens a canvas's object tree into a list of graphics with their screen rectangles and clips,
 * and records the values that list was laid out from. append_draw_list() starts from the root
 * frame, set by the scaler and screen size, and append_subtree() hands frames and clips down from
 * parent to child. The recorded values are read again by changed(), so a caller can keep a list
 * until it would differ. A canvas joins the world's UiSystem when enabled and leaves it when
 * disabled.
 */
#include "engine/ui/canvas.h"

#include <optional>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::scale_factor() const {
    const CanvasScaler* scaler = object().get_component_of_kind<CanvasScaler>();
    // A disabled scaler counts as none: one canvas unit is then one screen pixel.
    if (!scaler || !scaler->enabled()) return 1.0f;
    const World& w = world();
    return scaler->scale_factor(
        Vec2(static_cast<float>(w.screen_width()), static_cast<float>(w.screen_height())));
}

UiFrame Canvas::root_frame() const {
    const float k = scale_factor();
    const World& w = world();
    const Vec2 screen(static_cast<float>(w.screen_width()), static_cast<float>(w.screen_height()));
    // The size is divided by k and the frame scales by k, so the canvas covers the screen exactly.
    // With k = 0.5 on a 540x960 screen the local rectangle is 1080x1920 units.
    return {Vec2(0.0f), Vec2(k), {Vec2(0.0f), screen / k}};
}

bool Canvas::is_nested() const {
    // Starts at the parent, so the canvas does not find itself.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->object().get_component_of_kind<Canvas>()) return true;
    return false;
}

namespace {

void append_subtree(const SceneObject& object, const UiFrame& frame,
                    const std::optional<Rect>& clip, std::vector<UiDrawItem>& out,
                    UiLayoutInputs* inputs) {
    const Rect rect = frame.screen_rect();
    // Kept apart from clip so that a mask narrows only what lies below it: graphics on the mask's
    // own object use the inherited clip, whatever the order of the components.
    std::optional<Rect> child_clip = clip;
    for (const auto& component : object.components()) {
        // A skipped mask does not clip, and a skipped graphic is not drawn, but the children are
        // visited all the same.
        if (!component->is_created() || component->is_destroy_pending() || !component->enabled())
            continue;
        if (component->has_kind_bit(Graphic::kind_bit())) {
            auto* graphic = static_cast<Graphic*>(component.get());
            const bool clipped = graphic->maskable && clip.has_value();
            out.push_back(
                {Ref<Graphic>(graphic), rect, clipped ? *clip : Rect{}, clipped, frame.scale});
            if (inputs) inputs->add_graphic(*graphic);
        } else if (component->has_kind_bit(RectMask::kind_bit())) {
            // Nested masks narrow each other: a clip of 0..100 and a mask over 50..200 leave
            // 50..100. Masks that do not overlap give an empty rectangle, not a missing one, so
            // graphics below still count as clipped.
            child_clip = clip ? clip->intersect(rect) : rect;
        }
    }
    for (const Transform* child : object.transform().children()) {
        const SceneObject& o = child->object();
        // An inactive child is observed too: its activation changes the list.
        if (inputs) o.observe();
        if (!o.active_self() || o.is_destroy_pending()) continue;
        const RectTransform* rect = o.get_component_of_kind<RectTransform>();
        // Recorded only for children that are laid out; for the ones skipped above, being observed
        // is enough.
        if (inputs) inputs->add_element(o, rect);
        append_subtree(o, child_frame(frame, o, rect), child_clip, out, inputs);
    }
}

}  // namespace

void Canvas::append_draw_list(std::vector<UiDrawItem>& out, UiLayoutInputs* inputs) const {
    // Done before the early return below, so a canvas that is not drawn now still leaves inputs
    // behind by which its activation can be noticed.
    if (inputs) {
        inputs->add_canvas(*this);
        // Its ancestors decide whether it is drawn, and whether as a canvas of its own.
        for (const Transform* t = &transform(); t; t = t->parent()) t->object().observe();
    }
    if (!object().active_in_hierarchy() || object().is_destroy_pending()) return;
    append_subtree(object(), root_frame(), std::nullopt, out, inputs);
}

void UiLayoutInputs::clear() {
    canvases_.clear();
    elements_.clear();
    graphics_.clear();
}

// Serves both to record the inputs and to read them again in changed(). A field added to
// CanvasInputs must be filled here, or it keeps its default on both sides and its changes go
// unnoticed.
UiLayoutInputs::CanvasInputs UiLayoutInputs::read(const Canvas& canvas) {
    const World& w = canvas.world();
    CanvasInputs in;
    in.canvas = &canvas;
    in.scaler = canvas.object().get_component_of_kind<CanvasScaler>();
    in.sort_order = canvas.sort_order;
    in.screen = Vec2(static_cast<float>(w.screen_width()), static_cast<float>(w.screen_height()));
    if (in.scaler) {
        in.reference_resolution = in.scaler->reference_resolution;
        in.match_width_or_height = in.scaler->match_width_or_height;
    }
    return in;
}

// append_subtree() records children only, because root_frame() does not read the transform of the
// canvas's own object. Without a RectTransform the anchor fields stay zero in both readings and so
// compare equal.
UiLayoutInputs::ElementInputs UiLayoutInputs::read(const SceneObject& object,
                                                   const RectTransform* rect) {
    const Transform& t = object.transform();
    ElementInputs in;
    in.object = &object;
    in.rect = rect;
    in.local_position = Vec2(t.local_position().x, t.local_position().y);
    in.local_scale = Vec2(t.local_scale().x, t.local_scale().y);
    if (rect) {
        in.anchor_min = rect->anchor_min;
        in.anchor_max = rect->anchor_max;
        in.pivot = rect->pivot;
        in.anchored_position = rect->anchored_position;
        in.size_delta = rect->size_delta;
    }
    return in;
}

void UiLayoutInputs::add_canvas(const Canvas& canvas) { canvases_.push_back(read(canvas)); }

void UiLayoutInputs::add_element(const SceneObject& object, const RectTransform* rect) {
    elements_.push_back(read(object, rect));
}

void UiLayoutInputs::add_graphic(const Graphic& graphic) {
    // The maskable flag is copied because it decides the item's clip. Colour is not: a draw item
    // refers to the graphic itself, so a new colour does not make the list out of date.
    graphics_.push_back({&graphic, graphic.maskable});
}

// Reads each input afresh and stops at the first difference. The comparison is exact, so even a
// tiny move counts, and a recorded NaN, which is unequal to itself, reads as a change every time.
bool UiLayoutInputs::changed() const {
    // The pointers kept are safe to follow: the objects and components are observed, and
    // destroying one moves the observed version on.
    for (const CanvasInputs& c : canvases_)
        if (!(read(*c.canvas) == c)) return true;
    for (const ElementInputs& e : elements_)
        if (!(read(*e.object, e.rect) == e)) return true;
    for (const GraphicInputs& g : graphics_)
        if (g.graphic->maskable != g.maskable) return true;
    return false;
}

void Canvas::on_enable() { UiSystem::of(world()).add_canvas(*this); }

void Canvas::on_disable() {
    // Looked up and checked for null, so disabling a canvas also works when the world has no
    // UiSystem.
    if (UiSystem* ui = world().subsystem<UiSystem>()) ui->remove_canvas(*this);
}

ENGINE_REGISTER_COMPONENT(Canvas, Component) { type.field("sort_order", &Canvas::sort_order); }

}  // namespace engine
