#include "cards/CardColor.h"

#include <algorithm>
#include <cmath>

namespace QEL
{

const std::array<Platform::Rgba, CardColor::Count> CardColor::_colors{{
    {0.9607843f, 0.4745098f, 0.227451f, 1.0f},
    {0.6627451f, 0.3529412f, 0.6313726f, 1.0f},
    {0.5215f, 0.7529412f, 0.9764706f, 1.0f},
    {0.682353f, 0.6117647f, 0.2705882f, 1.0f},
    {0.05882353f, 0.1254902f, 0.5019608f, 1.0f},
    {0.9905f, 0.8451f, 0.6588f, 1.0f},
}};

Platform::Rgba CardColor::GetColor(int index)
{
    // A slot row counts its colours from the far side for Right, so a long row asks for negative
    // indices: they, like those past the end, fall back to the first colour.
    if (index < 0 || index >= Count)
        return _colors[0];
    return _colors[static_cast<std::size_t>(index)];
}

namespace
{

float Luminance(Platform::Rgba c)
{
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

} // namespace

float CardColor::ContrastRatio(Platform::Rgba a, Platform::Rgba b)
{
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Platform::Rgba CardColor::Over(Platform::Rgba top, Platform::Rgba below)
{
    const float a = top.a;
    return {top.r * a + below.r * (1.0f - a), top.g * a + below.g * (1.0f - a),
            top.b * a + below.b * (1.0f - a), 1.0f};
}

} // namespace QEL
