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
    const CanvasScaler* scaler = object().get_component<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    const World& w = world();
    return scaler->scale_factor(
        Vec2(static_cast<float>(w.screen_width()), static_cast<float>(w.screen_height())));
}

UiFrame Canvas::root_frame() const {
    const float k = scale_factor();
    const World& w = world();
    const Vec2 screen(static_cast<float>(w.screen_width()), static_cast<float>(w.screen_height()));
    return {Vec2(0.0f), Vec2(k), {Vec2(0.0f), screen / k}};
}

bool Canvas::is_nested() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->object().get_component<Canvas>()) return true;
    return false;
}

namespace {

void append_subtree(const SceneObject& object, const UiFrame& frame,
                    const std::optional<Rect>& clip, std::vector<UiDrawItem>& out) {
    const Rect rect = frame.screen_rect();
    std::optional<Rect> child_clip = clip;
    for (const auto& component : object.components()) {
        if (!component->is_created() || component->is_destroy_pending() || !component->enabled())
            continue;
        if (component->has_kind_bit(Graphic::kind_bit())) {
            auto* graphic = static_cast<Graphic*>(component.get());
            const bool clipped = graphic->maskable && clip.has_value();
            out.push_back({Ref<Graphic>(graphic), rect, clipped ? *clip : Rect{}, clipped});
        } else if (component->has_kind_bit(RectMask::kind_bit())) {
            child_clip = clip ? clip->intersect(rect) : rect;
        }
    }
    for (const Transform* child : object.transform().children()) {
        const SceneObject& o = child->object();
        if (o.active_self() && !o.is_destroy_pending())
            append_subtree(o, child_frame(frame, o), child_clip, out);
    }
}

}  // namespace

void Canvas::append_draw_list(std::vector<UiDrawItem>& out) const {
    if (!object().active_in_hierarchy() || object().is_destroy_pending()) return;
    append_subtree(object(), root_frame(), std::nullopt, out);
}

void Canvas::on_enable() { UiSystem::of(world()).add_canvas(*this); }

void Canvas::on_disable() {
    if (UiSystem* ui = world().subsystem<UiSystem>()) ui->remove_canvas(*this);
}

ENGINE_REGISTER_COMPONENT(Canvas, Component) { type.field("sort_order", &Canvas::sort_order); }

}  // namespace engine
