/*
 * Turns progress into eased progress with one closed formula per curve. Evaluate first returns the
 * exact end values for t at or beyond 0 and 1, so the formulas work strictly between them, where
 * the square roots stay real.
 */
#include "platform/core/Easing.h"

#include <cmath>
#include <numbers>

namespace Platform
{

namespace
{

constexpr float Pi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted to its own centre and lifted. For t = 0.5 the
// second branch applies: t becomes about -0.0455, and the result is 0.015625 + 0.75 = 0.765625.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
    {
        return n * t * t;
    }
    if (t < 2.0f / d)
    {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d)
    {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

float Easing::Evaluate(Ease ease, float t)
{
    // The end points are exact for every curve: a finished tween lands on its target.
    if (t <= 0.0f)
    {
        return 0.0f;
    }
    if (t >= 1.0f)
    {
        return 1.0f;
    }
    switch (ease)
    {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * Pi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * Pi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(Pi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
        // Near t = 0 this gives about 0.001, not 0; the early return makes the start exact.
        return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::InOutCirc:
        return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                        : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    case Ease::InElastic:
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * Pi / 3.0f));
    }
    return t;
}

} // namespace Platform
