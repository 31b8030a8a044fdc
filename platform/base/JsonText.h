#pragma once

#include <string>
#include <string_view>

namespace Platform
{

// Text as the contents of a JSON string (RFC 8259), for everything the program writes as JSON: the
// host messages and the session logs.
class JsonText
{
public:
    // Quotation mark, reverse solidus and control characters escaped, each ill-formed UTF-8 sequence
    // replaced by U+FFFD (a JSON reader must get UTF-8), everything else unchanged.
    static std::string Escape(std::string_view text);
};

} // namespace Platform
