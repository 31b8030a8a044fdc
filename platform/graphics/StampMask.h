#pragma once

#include "platform/core/Vec2.h"

#include <cstdint>
#include <vector>

namespace Platform
{

// The discs stamped on a rectangle's local plane (local units, origin at the rectangle's centre,
// y up), in stamping order: what a masked cover lets through. ScratchCover owns one and the
// renderer reads it, adding to its masked texture only the discs it has not applied yet.
class StampMask
{
public:
    struct Disc
    {
        Vec2 centre;
        float radius = 0.0f;
    };

    void Add(Disc disc) { _discs.push_back(disc); }
    // Takes every disc away; the cover is whole again.
    void Clear()
    {
        _discs.clear();
        ++_clears;
    }
    const std::vector<Disc>& Discs() const { return _discs; }
    // Changes at each Clear(), so that a reader knows to start over.
    std::uint64_t Clears() const { return _clears; }

private:
    std::vector<Disc> _discs;
    std::uint64_t _clears = 0;
};

} // namespace Platform
