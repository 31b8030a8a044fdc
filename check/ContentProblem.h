#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace QEL
{

// One finding of the content checker, located the way an author can act on it.
class ContentProblem
{
public:
    enum class Severity
    {
        Error,   // the game would stop on it
        Warning, // works, but not the way an author would expect
        Note     // works as designed, told so that nobody is surprised (random choice of four)
    };

    Severity severity = Severity::Error;
    std::string file; // "convs.json"
    std::string path; // JSON path inside the file, "[3].dialogue[2].next"; "" for the whole file
    std::optional<std::string> name; // the conversation's or topic-tree entry's name, when it has one
    std::string message;
    size_t line = 0;   // where in the file, 1-based, for a text editor; 0 when not known
    size_t column = 0; // 1-based, in bytes
    // Says what this device lacks (a font for a character), not what the content does wrong: the
    // game logs it but never shows it to the player.
    bool aboutTheDevice = false;

    static const char* SeverityName(Severity s);
};

} // namespace QEL
