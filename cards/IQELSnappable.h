#pragma once

#include "platform/core/Vec2.h"

namespace QEL
{

// What the attraction bodies measure distances between: sentence cards and slots.
class IQELSnappable
{
public:
    virtual ~IQELSnappable() = default;

    // The world point (world units) from which attraction distances are measured and onto which an
    // attached card moves.
    virtual Platform::Vec2 GetSnapPoint() const = 0;
};

} // namespace QEL
