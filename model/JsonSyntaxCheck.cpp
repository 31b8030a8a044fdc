/*
 * Checks a text against the JSON grammar in one pass from left to right. The grammar methods call
 * each other and share one position; the first to meet a fault records the problem there and
 * returns false, which unwinds the whole walk. On the way, numbers are tested for range and the
 * spans of those too large are collected. ReplaceTooLargeNumbers uses these after a walk without a
 * fault to build a copy of the text with a marker in their place.
 */
#include "model/JsonSyntaxCheck.h"

#include "platform/base/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace QEL
{
namespace
{

// A recursive-descent walk over the grammar that stops at the first fault. The depth limit matches the
// fast parser's, so deeply nested input is reported rather than overflowing the stack. It notes the
// numbers too large for 64 bits, and the tiny negative ones, which a marker for the former must avoid.
class Scanner
{
public:
    // The bytes of one number in the text, its minus sign included.
    struct Span
    {
        size_t offset = 0;
        size_t length = 0;
    };

    explicit Scanner(std::string_view text) : _text(text) {}

    // Meant for one call per scanner: the position and the collected numbers are not reset.
    std::optional<JsonSyntaxCheck::Problem> Run()
    {
        SkipSpace();
        if (!Value(0))
            return _problem;
        SkipSpace();
        if (_pos != _text.size())
            return Fail("unexpected text after the end of the JSON value");
        return std::nullopt;
    }

    const std::vector<Span>& TooLarge() const { return _tooLarge; }
    std::vector<double>& TinyNegatives() { return _tinyNegatives; }

private:
    static constexpr int MaxDepth = 1024;
    // Only negative numbers closer to zero than this are collected. Marker candidates are small
    // multiples of the smallest double, about 4.9e-324, so it would take more than 1e23 different
    // numbers in the text to reach this bound.
    static constexpr double TinyBelow = 1e-300;

    std::optional<JsonSyntaxCheck::Problem> Fail(std::string message)
    {
        JsonSyntaxCheck::Problem p;
        p.offset = _pos;
        for (size_t i = 0; i < _pos && i < _text.size(); ++i)
        {
            if (_text[i] == '\n')
            {
                ++p.line;
                p.column = 1;
            }
            else
                ++p.column;
        }
        p.message = std::move(message);
        _problem = p;
        return _problem;
    }

    bool Error(std::string message)
    {
        Fail(std::move(message));
        return false;
    }

    bool AtEnd() const { return _pos >= _text.size(); }
    // '\0' stands for the end but may also be a byte of the text, so code that must tell them
    // apart asks AtEnd.
    char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }

    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++_pos;
    }

    bool Value(int depth)
    {
        // The root has depth 0, so a value inside 1024 containers passes and one inside 1025 does
        // not.
        if (depth > MaxDepth)
            return Error("values nested more than 1024 levels deep");
        if (AtEnd())
            return Error("unexpected end of the text, expected a value");
        switch (Peek())
        {
        case '{':
            return ObjectValue(depth);
        case '[':
            return ArrayValue(depth);
        case '"':
            return StringValue();
        case 't':
            return Literal("true");
        case 'f':
            return Literal("false");
        case 'n':
            return Literal("null");
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9'))
                return NumberValue();
            return Error(std::string("unexpected character '") + Peek() + "', expected a value");
        }
    }

    bool Literal(std::string_view word)
    {
        // Compares only as many bytes as the word has. In "truex" the x is left for the caller,
        // which reports it because no comma, closing bracket or end stands there.
        if (_text.substr(_pos, word.size()) != word)
            return Error("unexpected word, expected a value (true, false, null, a number, a string, [ or {)");
        _pos += word.size();
        return true;
    }

    bool ObjectValue(int depth)
    {
        ++_pos; // '{'
        SkipSpace();
        // The empty object is handled before the loop, so that inside it a member name is
        // required. This is what refuses {"a":1,} at its closing brace.
        if (Peek() == '}')
        {
            ++_pos;
            return true;
        }
        while (true)
        {
            SkipSpace();
            if (Peek() != '"')
                return Error(AtEnd() ? "unexpected end of the text inside an object"
                                     : "expected a member name in double quotes");
            if (!StringValue())
                return false;
            SkipSpace();
            if (Peek() != ':')
                return Error("expected ':' after a member name");
            ++_pos;
            SkipSpace();
            if (!Value(depth + 1))
                return false;
            SkipSpace();
            if (Peek() == ',')
            {
                ++_pos;
                continue;
            }
            if (Peek() == '}')
            {
                ++_pos;
                return true;
            }
            return Error(AtEnd() ? "unexpected end of the text inside an object"
                                 : "expected ',' or '}' after a member");
        }
    }

    bool ArrayValue(int depth)
    {
        ++_pos; // '['
        SkipSpace();
        // As with objects, only an empty array may close here; after a comma, as in [1,], the
        // bracket is reported as an unexpected character.
        if (Peek() == ']')
        {
            ++_pos;
            return true;
        }
        while (true)
        {
            SkipSpace();
            if (!Value(depth + 1))
                return false;
            SkipSpace();
            if (Peek() == ',')
            {
                ++_pos;
                continue;
            }
            if (Peek() == ']')
            {
                ++_pos;
                return true;
            }
            return Error(AtEnd() ? "unexpected end of the text inside an array"
                                 : "expected ',' or ']' after an element");
        }
    }

    bool StringValue()
    {
        ++_pos; // opening quote
        while (true)
        {
            if (AtEnd())
                return Error("unexpected end of the text inside a string");
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and be
            // taken for control characters below.
            auto c = static_cast<unsigned char>(_text[_pos]);
            if (c == '"')
            {
                ++_pos;
                return true;
            }
            if (c < 0x20)
                return Error("control character inside a string (write it as an escape such as \\n)");
            if (c == '\\')
            {
                if (!Escape())
                    return false;
                continue;
            }
            if (c >= 0x80)
            {
                if (!Utf8Sequence())
                    return false;
                continue;
            }
            ++_pos;
        }
    }

    bool Escape()
    {
        ++_pos; // backslash
        char e = Peek();
        if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't')
        {
            ++_pos;
            return true;
        }
        if (e != 'u')
            return Error("invalid escape sequence in a string");
        ++_pos;
        unsigned code = 0;
        if (!Hex4(code))
            return false;
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            if (_text.substr(_pos, 2) != "\\u")
                return Error("a high surrogate escape must be followed by a low surrogate escape");
            _pos += 2;
            unsigned low = 0;
            if (!Hex4(low))
                return false;
            if (low < 0xDC00 || low > 0xDFFF)
                return Error("a high surrogate escape must be followed by a low surrogate escape");
        }
        else if (code >= 0xDC00 && code <= 0xDFFF)
            return Error("a low surrogate escape without a high surrogate before it");
        return true;
    }

    bool Hex4(unsigned& code)
    {
        for (int i = 0; i < 4; ++i)
        {
            char h = Peek();
            unsigned digit;
            if (h >= '0' && h <= '9')
                digit = static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                digit = static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                digit = static_cast<unsigned>(h - 'A' + 10);
            else
                return Error("expected four hexadecimal digits after \\u");
            // Each digit shifts the earlier ones by four bits: 00e9 gives 0, 0, 14 and then 14 *
            // 16 + 9 = 233. On a bad digit the position stays on it, so the problem points there.
            code = code * 16 + digit;
            ++_pos;
        }
        return true;
    }

    bool Utf8Sequence()
    {
        const std::string_view rest = _text.substr(_pos);
        const size_t length = Platform::Utf8::SequenceLength(static_cast<unsigned char>(rest[0]));
        if (length == 0)
            return Error("invalid UTF-8 byte in a string (the file must be saved as UTF-8)");
        // Tested before decoding, so that a character cut off by the end of the text gets its own
        // message.
        if (length > rest.size())
            return Error("invalid UTF-8 sequence cut off at the end of the text");
        if (!Platform::Utf8::DecodeAt(rest).valid)
            return Error("invalid UTF-8 sequence in a string (the file must be saved as UTF-8)");
        _pos += length;
        return true;
    }

    bool NumberValue()
    {
        size_t start = _pos;
        bool negative = Peek() == '-';
        if (negative)
            ++_pos;
        // A leading zero stands alone. In 012 the number ends after the 0, and the caller reports
        // the 1.
        if (Peek() == '0')
            ++_pos;
        else if (Peek() >= '1' && Peek() <= '9')
        {
            while (Peek() >= '0' && Peek() <= '9')
                ++_pos;
        }
        else
            return Error("expected a digit in a number");
        // A fraction or an exponent makes the number a double, so 1e3 is not held to the 64-bit
        // integer range.
        bool integer = true;
        if (Peek() == '.')
        {
            integer = false;
            ++_pos;
            if (!(Peek() >= '0' && Peek() <= '9'))
                return Error("expected a digit after the decimal point");
            while (Peek() >= '0' && Peek() <= '9')
                ++_pos;
        }
        if (Peek() == 'e' || Peek() == 'E')
        {
            integer = false;
            ++_pos;
            if (Peek() == '+' || Peek() == '-')
                ++_pos;
            if (!(Peek() >= '0' && Peek() <= '9'))
                return Error("expected a digit in the exponent");
            while (Peek() >= '0' && Peek() <= '9')
                ++_pos;
        }
        // The strto functions need a terminated string, which a view into the text is not. They
        // set errno on failure but do not clear it on success, so it is cleared first.
        std::string digits(_text.substr(start, _pos - start));
        errno = 0;
        // Negative integers are held to the signed range and others to the unsigned one:
        // 18446744073709551615 still fits, while 18446744073709551616 and -9223372036854775809 do
        // not.
        if (integer && negative)
            (void)std::strtoll(digits.c_str(), nullptr, 10);
        else if (integer)
            (void)std::strtoull(digits.c_str(), nullptr, 10);
        // errno is read before strtod runs, as strtod may set it too, for example on underflow.
        const bool outOfRange = integer && errno == ERANGE;
        const double value = std::strtod(digits.c_str(), nullptr);
        // strtod gives infinity for numbers beyond a double's range, such as 1e400.
        if (outOfRange || std::isinf(value))
            _tooLarge.push_back({start, _pos - start});
        else if (value < 0 && value > -TinyBelow)
            _tinyNegatives.push_back(value);
        return true;
    }

    std::string_view _text;
    size_t _pos = 0;
    std::optional<JsonSyntaxCheck::Problem> _problem;
    std::vector<Span> _tooLarge;
    std::vector<double> _tinyNegatives;
};

} // namespace

std::string JsonSyntaxCheck::Problem::Describe() const
{
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
           std::to_string(offset) + "): " + message;
}

// The problem is returned by value and owns its message, so it may outlive the text.
std::optional<JsonSyntaxCheck::Problem> JsonSyntaxCheck::FindProblem(std::string_view text)
{
    return Scanner(text).Run();
}

std::optional<JsonSyntaxCheck::Rewritten> JsonSyntaxCheck::ReplaceTooLargeNumbers(std::string_view text)
{
    Scanner scanner(text);
    // Run has to come first, since it fills the list that the second test reads; || keeps that
    // order.
    if (scanner.Run() || scanner.TooLarge().empty())
        return std::nullopt;

    // The marker is the first multiple of the smallest negative double that the text does not hold;
    // written in its shortest exact form, any correct parser reads it back bit for bit.
    std::sort(scanner.TinyNegatives().begin(), scanner.TinyNegatives().end(), std::greater<>());
    Rewritten result;
    double k = 1;
    // The numbers come nearest to zero first, so one pass finds the first gap. If the text holds
    // 1, 2 and 4 times the smallest negative double, k stops at 3. A repeated number no longer
    // equals the current candidate and changes nothing.
    for (double tiny : scanner.TinyNegatives())
    {
        if (tiny == -k * std::numeric_limits<double>::denorm_min())
            ++k;
    }
    result.marker = -k * std::numeric_limits<double>::denorm_min();
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough.
    char marker[32];
    const auto written = std::to_chars(marker, marker + sizeof marker, result.marker);
    const std::string_view markerText(marker, static_cast<size_t>(written.ptr - marker));

    // Only an estimate: the marker -5e-324 is longer than a number such as 1e400, so the result
    // may outgrow it.
    result.text.reserve(text.size());
    size_t from = 0;
    // The spans are in text order and do not overlap, so copying the gaps between them keeps
    // everything else byte for byte. Offsets and columns after a marker can differ from those in
    // the original text.
    for (const Scanner::Span& span : scanner.TooLarge())
    {
        result.text.append(text.substr(from, span.offset - from));
        result.text.append(markerText);
        from = span.offset + span.length;
    }
    result.text.append(text.substr(from));
    return result;
}

} // namespace QEL
