#include "engine/core/random.h"

namespace engine {

int Random::range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // Closed interval: draw over 2^24 + 1 equally spaced points, the float resolution.
    constexpr std::uint32_t kSteps = 1u << 24;
    const auto step = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(engine_);
    return min + (max - min) * (static_cast<float>(step) / static_cast<float>(kSteps));
}

}  // namespace engine
