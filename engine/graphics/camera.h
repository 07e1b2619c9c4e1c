#pragma once
// Camera: a perspective view from its object's transform, looking along its forward axis.
// Screen points are in pixels with the origin at the bottom left, like touches; the aspect
// follows the world's screen size.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/reflect/described.h"

namespace engine {

class World;

class Camera : public Component {
  public:
    float field_of_view = 60.0f;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000.0f;
    Color clear_color{0.19f, 0.30f, 0.47f, 1.0f};
    // Among the enabled cameras on active objects the highest priority draws the scene.
    int priority = 0;

    float aspect() const;
    // World to camera space (camera space is left-handed like the world: +z ahead).
    Mat4 view_matrix() const;
    // Camera space to OpenGL clip space (depth -1 at near_clip, +1 at far_clip).
    Mat4 projection_matrix() const;
    Mat4 view_projection_matrix() const { return projection_matrix() * view_matrix(); }

    // The ray from the near plane through a screen point.
    Ray screen_point_to_ray(Vec2 pixels) const;
    // x, y: the screen point in pixels; z: the distance in front of the camera along its
    // forward axis (negative behind it).
    Vec3 world_to_screen_point(const Vec3& world_point) const;

    // The camera that draws the scene: enabled, on an active object, of the highest
    // priority; of equal ones the one whose object was created first. nullptr when there is none.
    static Camera* current(const World& world);

    ENGINE_DESCRIBED(Camera)
};

}  // namespace engine
