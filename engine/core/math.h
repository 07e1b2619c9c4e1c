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

// An angle in degrees brought into [0, 360).
float normalize_degrees(float degrees);

// Rotation from Euler angles in degrees: roll (z), then pitch (x), then yaw (y).
Quat quat_from_euler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation.
Vec3 euler_from_quat(const Quat& q);

}  // namespace engine
