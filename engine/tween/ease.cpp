/*
 * Computes easing values from a few base shapes. evaluate_ease settles both ends first, then picks
 * a curve. Where a shape is written in one direction only, the other is that shape turned around,
 * 1 - f(1 - t), and in_out joins two half-size copies of the in form.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

float out_bounce(float t) {
    // Four parabolas that meet at value 1. The first reaches it at t = 1 / 2.75, since 7.5625 is
    // 2.75 squared. Each later one is centred on its low point and lifted by its constant: the
    // second bottoms out at 0.75 when t = 1.5 / 2.75, and 0.5 / 2.75 to either side adds 0.25.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    // The comma shifts t first, then returns the value on its right.
    if (t < 2.0f / d) return t -= 1.5f / d, n * t * t + 0.75f;
    if (t < 2.5f / d) return t -= 2.25f / d, n * t * t + 0.9375f;
    return t -= 2.625f / d, n * t * t + 0.984375f;
}

float out_elastic(float t) {
    // A quarter period of shift makes the sine -1 at t = 0, which cancels the + 1 so the curve
    // starts at 0.
    constexpr float s = kElasticPeriod / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / kElasticPeriod) + 1.0f;
}

// The in-out form of a curve: its in half, then its out half, each over half the time.
template <class In>
float in_out(float t, In in) {
    // With a square as `in`, t = 0.75 calls in(0.5) and returns 1 - 0.25 / 2 = 0.875.
    return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f;
}

float in_power(float t, int power) { return std::pow(t, static_cast<float>(power)); }
float out_power(float t, int power) { return 1.0f - std::pow(1.0f - t, static_cast<float>(power)); }

}  // namespace

float evaluate_ease(Ease ease, float t) {
    // Without these two tests InExpo would start near 0.001 and OutElastic would end near 1.0005.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;  // exact end values, whatever the curve's rounding
    auto in_sine = [](float x) { return 1.0f - std::cos(x * kPi / 2.0f); };
    auto in_expo = [](float x) { return std::pow(2.0f, 10.0f * (x - 1.0f)); };
    // Every call below passes x within 0 to 1, so the root never gets a negative number.
    auto in_circ = [](float x) { return 1.0f - std::sqrt(1.0f - x * x); };
    // Negative until x passes kBack / (kBack + 1), about 0.63: this is the pull below 0 before the
    // rise.
    auto in_back = [](float x) { return x * x * ((kBack + 1.0f) * x - kBack); };
    // Elastic and bounce are written in their out form, so here the in form is the one turned
    // around.
    auto in_elastic = [](float x) { return 1.0f - out_elastic(1.0f - x); };
    auto in_bounce = [](float x) { return 1.0f - out_bounce(1.0f - x); };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return in_sine(t);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return in_out(t, in_sine);
        case Ease::InQuad:
            return in_power(t, 2);
        case Ease::OutQuad:
            return out_power(t, 2);
        case Ease::InOutQuad:
            return in_out(t, [](float x) { return in_power(x, 2); });
        case Ease::InCubic:
            return in_power(t, 3);
        case Ease::OutCubic:
            return out_power(t, 3);
        case Ease::InOutCubic:
            return in_out(t, [](float x) { return in_power(x, 3); });
        case Ease::InQuart:
            return in_power(t, 4);
        case Ease::OutQuart:
            return out_power(t, 4);
        case Ease::InOutQuart:
            return in_out(t, [](float x) { return in_power(x, 4); });
        case Ease::InQuint:
            return in_power(t, 5);
        case Ease::OutQuint:
            return out_power(t, 5);
        case Ease::InOutQuint:
            return in_out(t, [](float x) { return in_power(x, 5); });
        case Ease::InExpo:
            return in_expo(t);
        case Ease::OutExpo:
            return 1.0f - in_expo(1.0f - t);
        case Ease::InOutExpo:
            return in_out(t, in_expo);
        case Ease::InCirc:
            return in_circ(t);
        case Ease::OutCirc:
            return 1.0f - in_circ(1.0f - t);
        case Ease::InOutCirc:
            return in_out(t, in_circ);
        case Ease::InBack:
            return in_back(t);
        case Ease::OutBack:
            return 1.0f - in_back(1.0f - t);
        case Ease::InOutBack:
            return in_out(t, in_back);
        case Ease::InElastic:
            return in_elastic(t);
        case Ease::OutElastic:
            return out_elastic(t);
        case Ease::InOutElastic:
            return in_out(t, in_elastic);
        case Ease::InBounce:
            return in_bounce(t);
        case Ease::OutBounce:
            return out_bounce(t);
        case Ease::InOutBounce:
            return in_out(t, in_bounce);
    }
    // Reached only by a value that is none of the enumerators; it then acts as Linear.
    return t;
}

}  // namespace engine
