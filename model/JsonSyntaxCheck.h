#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace QEL
{

// Finds where a JSON text breaks the grammar (or holds invalid UTF-8, or a number no 64-bit reader can
// hold), so that an author learns the line and column and not only that the file is "invalid JSON".
// Run only after the fast parser has rejected a text.
class JsonSyntaxCheck
{
public:
    struct Problem
    {
        size_t offset = 0; // bytes from the start of the text
        size_t line = 1;   // 1-based
        size_t column = 1; // 1-based, in bytes
        std::string message;

        std::string Describe() const; // "line 3, column 7 (byte 41): expected ':' after a member name"
    };

    static std::optional<Problem> FindProblem(std::string_view text);
};

} // namespace QEL
