#pragma once

#include <string>
#include <string_view>

namespace QEL
{

// The words that imported boards are played with, one row per language: the pickers' prompts of a
// new data folder, the prompts of the choosing and finding conversations and their names. "{}" stands
// for a button's label or a board's name. English is the fallback for a language the table lacks.
class ImportPrompts
{
public:
    struct Texts
    {
        std::string_view language;  // "en", matched against a locale's language ("en-GB" -> "en")
        std::string_view talkAbout; // the top-level picker
        std::string_view want;      // the topic picker, and the choosing conversation's prompt
        std::string_view hereIs;    // the answer naming the chosen button
        std::string_view whereIs;   // the question of the finding conversation
        std::string_view chooseName;
        std::string_view findName;
    };

    static const Texts& For(const std::string& locale);
    // `pattern` with its "{}" replaced by `value`.
    static std::string Fill(std::string_view pattern, std::string_view value);
};

} // namespace QEL
