#pragma once

#include <string>

namespace Platform
{
class Scene;
}

namespace QEL
{

// The shell's `--scene cards`: a row of stand-in slots over the water and the cards of a sentence,
// with the demo's pictures, floating between the walls. The first card is attracted to the first
// slot, so dragging it there attaches it. The pictures come from dataDir's images/ when they are
// there, otherwise from the source tree's demo folder.
class CardsPreview
{
public:
    static void Build(Platform::Scene& scene, const std::string& dataDir);
};

} // namespace QEL
