#pragma once
// Easing curves: functions of progress 0..1 returning eased progress
// (which may overshoot for the "back" and "elastic" families).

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
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

constexpr Ease kDefaultEase = Ease::OutSine;

float Evaluate(Ease ease, float t);

}  // namespace engine
