#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QEL
{

// Finds where a JSON text breaks the grammar (or holds invalid UTF-8), so that an author learns the line
// and column and not only that the file is "invalid JSON". A number too large for 64 bits is no fault of
// the grammar, though the fast parser rejects the whole text for one: such a text can be rewritten with
// a marker in their place, so that it is read and the numbers are faults only where a value is read.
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

    // The text with its numbers too large for 64 bits (integers beyond 64 bits, numbers beyond a
    // double's range) written as `marker`, a tiny negative number that the text does not hold itself.
    struct Rewritten
    {
        std::string text;
        double marker = 0.0;
    };

    static std::optional<Problem> FindProblem(std::string_view text);
    // Nothing when the text breaks the grammar or holds no number too large.
    static std::optional<Rewritten> ReplaceTooLargeNumbers(std::string_view text);
};

} // namespace QEL
