#pragma once

#include "platform/core/Component.h"

namespace QEL
{

// A charge carried by every sentence card and every slot: its sign and size scale the
// inverse-square force between two charged objects (see MovableChargedObject).
class ChargedObject : public Platform::Component
{
public:
    float GetCharge() const { return charge; }
    // Sets the charge and returns it.
    float SetCharge(float v);

    float charge = 0.1f; // the template sets it
};

} // namespace QEL
