#pragma once

#include "model/RecordString.h"

namespace QEL
{

// One picture of a conversation's vocabulary.
class Symbol
{
public:
    RecordString symbolUri;
    RecordString symbolId; // the id phrases name; not the key the symbol stands under
};

} // namespace QEL
