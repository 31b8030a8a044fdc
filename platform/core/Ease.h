#pragma once

namespace Platform
{

// The easing curves of tweens; Easing::Evaluate holds their formulas.
enum class Ease
{
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    InOutCirc,
    InBounce,
    InElastic,
};

} // namespace Platform
