#pragma once
// Vector types of the engine. Axes: x right, y up, z forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
};

// A half-line: from `origin` along the unit vector `direction`.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

// An angle in degrees brought into [0, 360).
float normalize_degrees(float degrees);

// Rotation from Euler angles in degrees: roll (z), then pitch (x), then yaw (y).
Quat quat_from_euler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 euler_from_quat(const Quat& q);

}  // namespace engine
