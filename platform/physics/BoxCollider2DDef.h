#pragma once

#include "platform/core/Vec2.h"

namespace Platform
{

// The box a BoxCollider2D starts with, given to AddComponent<BoxCollider2D>(BoxCollider2DDef{...}).
// In the local units of its object (pixels under a canvas): the object's scale takes the box
// into world units.
struct BoxCollider2DDef
{
    Vec2 size{1.0f, 1.0f};  // local units
    Vec2 offset{};          // of the box's centre from the object's origin, local units
    bool isTrigger = false; // a sensor for the physics: bodies pass through it
};

} // namespace Platform
