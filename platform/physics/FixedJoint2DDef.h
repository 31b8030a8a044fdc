#pragma once

#include "platform/core/Vec2.h"

namespace Platform
{

class Rigidbody2D;

// The settings a FixedJoint2D starts with, given to AddComponent<FixedJoint2D>(FixedJoint2DDef{...});
// the joint is built from them at the start of the next physics tick, once both bodies exist.
// Anchors are in local units (pixels under a canvas), not world units: each object's transform
// takes its anchor into the world.
struct FixedJoint2DDef
{
    Rigidbody2D* connectedBody = nullptr; // not owned; null: held to a point of the world
    Vec2 anchor{};                        // local units of the joint's own object
    Vec2 connectedAnchor{};    // local units of the connected body's object; world units without one
    float dampingRatio = 0.0f; // of the angular spring: 0 undamped, 1 critically damped
    float frequency = 0.0f;    // hertz of the angular spring; 0 makes the joint rigid
};

} // namespace Platform
