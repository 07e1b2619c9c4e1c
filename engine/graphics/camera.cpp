/*
 * Turns a camera's placement and lens fields into view and projection matrices, and converts
 * between screen pixels and world space. Both matrices are computed from the current fields,
 * transform and screen size at each call. Pixel coordinates start at the bottom left with y up, in
 * both directions.
 */
#include "engine/graphics/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/reflect/registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera, Component) {
    type.field("field_of_view", &Camera::field_of_view)
        .field("near_clip", &Camera::near_clip)
        .field("far_clip", &Camera::far_clip)
        .field("clear_color", &Camera::clear_color)
        .field("priority", &Camera::priority);
}

float Camera::aspect() const {
    return static_cast<float>(world().screen_width()) / static_cast<float>(world().screen_height());
}

Mat4 Camera::view_matrix() const {
    // The camera's scale does not stretch the view.
    const Mat4 placement =
        glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(placement);
}

Mat4 Camera::projection_matrix() const {
    // Left-handed, so clip w is the forward distance world_to_screen_point() relies on.
    return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect(), near_clip, far_clip);
}

Ray Camera::screen_point_to_ray(Vec2 pixels) const {
    const float half_height = std::tan(glm::radians(field_of_view) * 0.5f);
    const Vec2 ndc(2.0f * pixels.x / static_cast<float>(world().screen_width()) - 1.0f,
                   2.0f * pixels.y / static_cast<float>(world().screen_height()) - 1.0f);
    // A point at depth 1: a 60 degree field gives half_height 0.577, and a 1080x1920 screen a half
    // width of 0.325.
    const Vec3 local(ndc.x * half_height * aspect(), ndc.y * half_height, 1.0f);
    const Vec3 direction = glm::normalize(transform().rotation() * local);
    // local.z is 1, so this scaling starts the ray on the near plane; distances along it count
    // from there.
    const Vec3 origin = transform().position() + transform().rotation() * (local * near_clip);
    return Ray{origin, direction};
}

Vec3 Camera::world_to_screen_point(const Vec3& world_point) const {
    const Vec4 clip = view_projection_matrix() * Vec4(world_point, 1.0f);
    // Clip w is the distance along forward; dividing by |w| keeps a point behind the camera
    // on its own side of the screen instead of mirroring it.
    const float depth = clip.w;
    // The floor prevents division by zero in the camera's plane.
    const float w = std::abs(depth) > 1e-6f ? std::abs(depth) : 1e-6f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(world().screen_width()),
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(world().screen_height()), depth};
}

Camera* Camera::current(const World& world) {
    Camera* best = nullptr;
    // find_all() skips inactive objects but not disabled components. On equal priority the first
    // found stays; with no candidate the result is null.
    for (Camera* camera : world.find_all<Camera>())
        if (camera->enabled() && (!best || camera->priority > best->priority)) best = camera;
    return best;
}

}  // namespace engine
