#pragma once

#include <string>
#include <string_view>

namespace Platform
{

// The MD5 digest (RFC 1321), for names derived from data, not for security.
class Md5
{
public:
    // 32 lower-case hexadecimal digits.
    static std::string Hex(std::string_view bytes);
};

} // namespace Platform
