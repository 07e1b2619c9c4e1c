#pragma once
// Easing curves: map a tween's linear progress in [0, 1] to the value's progress. Every curve
// starts at 0 and ends at exactly 1; the back and elastic curves overshoot in between.
#include "engine/reflect/described.h"

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    // Overshoot 1.70158.
    InBack,
    OutBack,
    InOutBack,
    // Amplitude 1, period 0.3 of the duration.
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve's value at linear progress t (clamped to [0, 1]).
float evaluate_ease(Ease ease, float t);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Ease, {engine::Ease::Linear, "Linear"}, {engine::Ease::InSine, "InSine"},
                  {engine::Ease::OutSine, "OutSine"}, {engine::Ease::InOutSine, "InOutSine"},
                  {engine::Ease::InQuad, "InQuad"}, {engine::Ease::OutQuad, "OutQuad"},
                  {engine::Ease::InOutQuad, "InOutQuad"}, {engine::Ease::InCubic, "InCubic"},
                  {engine::Ease::OutCubic, "OutCubic"}, {engine::Ease::InOutCubic, "InOutCubic"},
                  {engine::Ease::InQuart, "InQuart"}, {engine::Ease::OutQuart, "OutQuart"},
                  {engine::Ease::InOutQuart, "InOutQuart"}, {engine::Ease::InQuint, "InQuint"},
                  {engine::Ease::OutQuint, "OutQuint"}, {engine::Ease::InOutQuint, "InOutQuint"},
                  {engine::Ease::InExpo, "InExpo"}, {engine::Ease::OutExpo, "OutExpo"},
                  {engine::Ease::InOutExpo, "InOutExpo"}, {engine::Ease::InCirc, "InCirc"},
                  {engine::Ease::OutCirc, "OutCirc"}, {engine::Ease::InOutCirc, "InOutCirc"},
                  {engine::Ease::InBack, "InBack"}, {engine::Ease::OutBack, "OutBack"},
                  {engine::Ease::InOutBack, "InOutBack"}, {engine::Ease::InElastic, "InElastic"},
                  {engine::Ease::OutElastic, "OutElastic"},
                  {engine::Ease::InOutElastic, "InOutElastic"},
                  {engine::Ease::InBounce, "InBounce"}, {engine::Ease::OutBounce, "OutBounce"},
                  {engine::Ease::InOutBounce, "InOutBounce"});
