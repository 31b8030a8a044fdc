#pragma once

#include "platform/core/Ease.h"

namespace Platform
{

// The standard easing formulas, in one place: progress t in 0..1 to eased progress, 0 at 0 and
// 1 at 1 for every curve (in-elastic dips below 0 on the way).
class Easing
{
public:
    static float Evaluate(Ease ease, float t);
};

} // namespace Platform
