#include "game/train/number_format.h"

#include <fmt/format.h>

std::string FormatFloat(float value) {
    // A negative zero (0 hit points after a last hit) reads as 0, not "-0".
    if (value == 0.0f) value = 0.0f;
    return fmt::format("{:.7G}", value);
}
