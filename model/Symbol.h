#pragma once

#include <optional>
#include <string>

namespace QEL
{

// One picture of a conversation's vocabulary.
class Symbol
{
public:
    std::optional<std::string> symbolUri;
    std::optional<std::string> symbolId; // the id phrases name; not the key the symbol stands under
};

} // namespace QEL
