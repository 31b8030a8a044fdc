// Included before every file of the web build: what the web toolchain's libc++ 13 lacks.
#pragma once

#ifdef __cplusplus
#include <charconv>
#include <cstdio>
#include <system_error>

namespace std
{
// Seventeen significant digits read back as the same double; libc++ 13 has no floating to_chars.
inline to_chars_result to_chars(char* first, char* last, double value)
{
    const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.17g", value);
    if (n < 0 || n >= last - first)
        return {last, errc::value_too_large};
    return {first + n, errc{}};
}
} // namespace std
#endif
