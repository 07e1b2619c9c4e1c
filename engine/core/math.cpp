#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float normalize_degrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d = 0.0f;  // -1e-9 wraps to 360 in float
    return d;
}

Quat quat_from_euler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat yaw = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat pitch = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat roll = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return yaw * pitch * roll;
}

Vec3 euler_from_quat(const Quat& q) {
    // For R = Ry * Rx * Rz: R12 = -sin(pitch), R02 / R22 give yaw, R10 / R11 give roll.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    const float sin_pitch = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float pitch = std::asin(sin_pitch);
    float yaw, roll;
    if (std::abs(sin_pitch) < 0.99999f) {
        yaw = std::atan2(at(0, 2), at(2, 2));
        roll = std::atan2(at(1, 0), at(1, 1));
    } else {  // looking straight up or down: fold roll into yaw
        yaw = std::atan2(-at(2, 0), at(0, 0));
        roll = 0.0f;
    }
    const Vec3 d = glm::degrees(Vec3(pitch, yaw, roll));
    return {normalize_degrees(d.x), normalize_degrees(d.y), normalize_degrees(d.z)};
}

}  // namespace engine
