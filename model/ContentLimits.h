#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace QEL
{

// What one screen can show of a sentence, stated once for the game and the checker: a sentence
// that needs more slots than the board lays out is a content error, and a card's caption longer
// than a card can show is drawn cut, with an ellipsis.
struct ContentLimits
{
    static constexpr std::size_t MaxSlots = 12;
    static constexpr std::size_t MaxCaptionCharacters = 80;  // code points
    static constexpr std::size_t MaxMessageCharacters = 240; // a line of a content report on screen

    // The caption as a card draws it: whole when it fits, otherwise its first characters and "…".
    static std::string Caption(std::string_view text) { return Cut(text, MaxCaptionCharacters); }
    // At most `max` characters (at least 2): whole when it fits, otherwise cut with "…".
    static std::string Cut(std::string_view text, std::size_t max);
    static std::size_t CharacterCount(std::string_view utf8);
};

} // namespace QEL
