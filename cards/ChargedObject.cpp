/*
 * Keeps the charge exactly as given, so zero and negative values stay.
 */
#include "cards/ChargedObject.h"

namespace QEL
{

float ChargedObject::SetCharge(float v)
{
    charge = v;
    return v;
}

} // namespace QEL
