/*
 * Keeps the points and look of a line for whatever draws it, and puts itself on the world's list
 * of enabled lines only between on_enable and on_disable. Callers size the line with
 * set_point_count first, because set_point never grows it; set_point and point both go through
 * in_range.
 */
#include "engine/anim/line_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/graphics/enabled_list.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_RECORD(LineMaterial) {
    type.field("texture", &LineMaterial::texture);
    type.field("texture_scale", &LineMaterial::texture_scale);
    type.field("texture_offset", &LineMaterial::texture_offset);
}

ENGINE_REGISTER_COMPONENT(LineRenderer, Component) {
    type.field("width", &LineRenderer::width);
    type.field("color", &LineRenderer::color);
    type.field("material", &LineRenderer::material);
    type.field("points", &LineRenderer::points_);
    type.operation("set_point_count", &LineRenderer::set_point_count);
}

void LineRenderer::on_enable() { EnabledList<LineRenderer>::of(world()).add(*this); }

void LineRenderer::on_disable() { EnabledList<LineRenderer>::of(world()).remove(*this); }

void LineRenderer::set_point_count(int count) {
    // The count is clamped before the cast, since -1 as an unsigned size would ask for a huge
    // vector. Going from 2 points to 4 keeps the first two.
    points_.resize(static_cast<std::size_t>(std::max(count, 0)), Vec3(0.0f));
}

// With 3 points, 0 to 2 pass and 3 warns; an empty line refuses every index.
bool LineRenderer::in_range(int index) const {
    if (index >= 0 && index < point_count()) return true;
    log::warning("line point " + std::to_string(index) + " out of range (" +
                 std::to_string(point_count()) + " points) on " + object().name());
    return false;
}

void LineRenderer::set_point(int index, const Vec3& point) {
    if (in_range(index)) points_[static_cast<std::size_t>(index)] = point;
}

Vec3 LineRenderer::point(int index) const {
    return in_range(index) ? points_[static_cast<std::size_t>(index)] : Vec3(0.0f);
}

}  // namespace engine
