#include "cards/CardColor.h"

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

} // namespace QEL
