/*
 * Turns the page's NAME=VALUE arguments into a PageOptions, starting from the struct's defaults
 * and overwriting fields as names are recognised. Arguments are taken in order, so a repeated name
 * keeps its last value. The first bad value ends the parse with a message in `error` and no
 * options; a name that matches no branch is skipped.
 */
#include "app/web/PageOptions.h"

#include <algorithm>
#include <charconv>

namespace QEL
{
namespace
{

template <class T> bool Number(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be the number: "12px" stops at "p" and fails, though `out` already holds
    // 12, so callers parse into a local first.
    return ec == std::errc{} && ptr == end && !text.empty();
}

} // namespace

std::optional<PageOptions> PageOptions::Parse(const std::vector<std::string>& arguments, std::string& error)
{
    PageOptions options;
    for (const std::string& argument : arguments)
    {
        // Only the first '=' splits: "conversation=a=b" gives the value "a=b". Without one, the
        // whole argument is the name and the value is empty.
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
        auto wrong = [&](const std::string& expected) {
            error = "?" + name + "=" + value + ": expected " + expected;
            return std::nullopt;
        };
        if (name == "conversation")
        {
            if (value.empty())
                return wrong("the name of a conversation");
            options.conversation = value;
        }
        else if (name == "autoplay")
        {
            int n = 0;
            if (!Number(value, n) || n < 1)
                return wrong("a number of conversations of at least 1");
            options.autoplay = n;
        }
        else if (name == "frames")
        {
            long n = 0;
            if (!Number(value, n) || n < 1)
                return wrong("a number of frames of at least 1");
            options.frames = n;
        }
        else if (name == "seed")
        {
            std::uint64_t seed = 0;
            // 0 is a valid seed; "-1" fails because from_chars takes no minus sign for an unsigned
            // type.
            if (!Number(value, seed))
                return wrong("a whole number");
            options.seed = seed;
        }
        else if (name == "input")
        {
            if (value != "drag" && value != "tap" && value != "keys" && value != "scan")
                return wrong("drag, tap, keys or scan");
            options.autoplayInput = value;
        }
        else if (name == "size")
        {
            const size_t x = value.find('x');
            int w = 0, h = 0;
            // "1200x540" splits into 1200 and 540; "1200x540x2" fails because "540x2" is not
            // wholly a number.
            if (x == std::string::npos || !Number(value.substr(0, x), w) || !Number(value.substr(x + 1), h) ||
                w < 1 || h < 1 || w > 8192 || h > 8192)
                return wrong("WIDTHxHEIGHT in pixels, each from 1 to 8192");
            options.width = w;
            options.height = h;
        }
        else if (name == "child")
        {
            // The name is one folder's name under profiles/: nothing that leads out of it.
            const bool control = std::any_of(value.begin(), value.end(),
                                             [](char c) { return static_cast<unsigned char>(c) < 0x20; });
            // The length counts bytes, so an accented letter in UTF-8 uses two or more. The
            // unsigned cast above keeps such bytes from comparing as negative, and so as control
            // characters.
            if (value.empty() || value.size() > 100 || value == "." || value == ".." ||
                value.find_first_of("/\\") != std::string::npos || control)
                return wrong("a child's name of 1 to 100 bytes, without / or \\, and not . or ..");
            options.child = value;
        }
        else if (name == "datadir")
            options.dataDir = value;
    }
    return options;
}

} // namespace QEL
