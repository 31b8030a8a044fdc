#include "model/ContentLimits.h"

namespace QEL
{

namespace
{

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::size_t ContentLimits::CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (char c : utf8)
        count += IsContinuation(c) ? 0 : 1;
    return count;
}

std::string ContentLimits::Cut(std::string_view text, std::size_t max)
{
    if (CharacterCount(text) <= max)
        return std::string(text);
    // Cut before the first byte of character max - 1, leaving room for the ellipsis.
    std::size_t characters = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at)
    {
        if (!IsContinuation(text[at]) && characters++ == max - 1)
            break;
    }
    return std::string(text.substr(0, at)) + "\xE2\x80\xA6";
}

} // namespace QEL
