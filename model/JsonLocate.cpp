/*
 * Resolves a JSON path to a place in the text by walking raw byte offsets, without building a tree
 * of values. Find splits the path into steps, then moves one offset from value to value, each step
 * entering the array or object that opens there. The first visit to a container scans its children
 * once and stores their offsets under the offset of its opening bracket; later visits only look
 * them up. The offset where the walk ends is turned into line and column from the line starts
 * gathered in the constructor.
 */
#include "model/JsonLocate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace QEL
{

namespace
{

// One step of a parsed path: `index` counts when isIndex is set, `member` otherwise.
struct Step
{
    bool isIndex = false;
    size_t index = 0;
    std::string member;
};

// Gives nothing for a malformed path. "[3].dialogue[2].next" becomes index 3, member dialogue,
// index 2, member next. An empty path gives an empty list, which Find takes as the root value
// itself.
std::optional<std::vector<Step>> ParsePath(std::string_view path)
{
    std::vector<Step> steps;
    size_t i = 0;
    while (i < path.size())
    {
        // A single dot is skipped before either form of step. A second dot, or one at the very
        // end, leaves an empty name, which is refused below.
        if (path[i] == '.')
            ++i;
        if (i < path.size() && path[i] == '[')
        {
            if (i + 1 < path.size() && path[i + 1] == '"')
            {
                std::string name;
                // Starts after the bracket and quote. A backslash makes the next character
                // literal, which undoes the quoting of Render in JsonPath.cpp, so a name may hold
                // dots, brackets and quotes.
                for (i += 2; i < path.size() && path[i] != '"'; ++i)
                {
                    if (path[i] == '\\' && i + 1 < path.size())
                        ++i;
                    name += path[i];
                }
                // `i` is on the closing quote, or at the end of the path when there was none; both
                // that and a missing bracket are refused here.
                if (i + 1 >= path.size() || path[i + 1] != ']')
                    return std::nullopt;
                i += 2;
                steps.push_back({false, 0, name});
                continue;
            }
            const size_t close = path.find(']', i);
            if (close == std::string_view::npos || close == i + 1)
                return std::nullopt;
            size_t index = 0;
            for (size_t k = i + 1; k < close; ++k)
            {
                if (path[k] < '0' || path[k] > '9')
                    return std::nullopt;
                index = index * 10 + static_cast<size_t>(path[k] - '0');
            }
            steps.push_back({true, index, {}});
            i = close + 1;
            continue;
        }
        const size_t end = path.find_first_of(".[", i);
        const size_t stop = end == std::string_view::npos ? path.size() : end;
        if (stop == i)
            return std::nullopt;
        steps.push_back({false, 0, std::string(path.substr(i, stop - i))});
        i = stop;
    }
    return steps;
}

// A scanner over text the fast parser has already accepted or rejected: it never reads past the end
// and gives up (nothing) where the text is not JSON.
class Scanner
{
public:
    explicit Scanner(std::string_view text) : _text(text) {}

    size_t pos = 0;

    void SkipSpace()
    {
        while (pos < _text.size() &&
               (_text[pos] == ' ' || _text[pos] == '\t' || _text[pos] == '\n' || _text[pos] == '\r'))
            ++pos;
    }
    // The end reads as '\0', which matches none of the characters callers look for, so they need
    // no bounds check.
    char Peek() const { return pos < _text.size() ? _text[pos] : '\0'; }

    // The raw text of a string with its escapes of quotes and backslashes undone; pos after it.
    std::optional<std::string> String()
    {
        if (Peek() != '"')
            return std::nullopt;
        std::string value;
        for (++pos; pos < _text.size(); ++pos)
        {
            const char c = _text[pos];
            if (c == '"')
            {
                ++pos;
                return value;
            }
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the string.
            if (c == '\\' && pos + 1 < _text.size())
                value += _text[++pos];
            else
                value += c;
        }
        return std::nullopt;
    }

    // Over one value of any depth, without recursion.
    bool SkipValue()
    {
        SkipSpace();
        if (Peek() == '"')
            return String().has_value();
        // A number or a word is not checked, only run over up to the next delimiter. False means
        // that nothing stood there, as at a comma or the end of the text.
        if (Peek() != '{' && Peek() != '[')
        {
            const size_t start = pos;
            while (pos < _text.size() && _text[pos] != ',' && _text[pos] != ']' && _text[pos] != '}' &&
                   _text[pos] != ' ' && _text[pos] != '\n' && _text[pos] != '\r' && _text[pos] != '\t')
                ++pos;
            return pos > start;
        }
        // Both kinds of bracket share one counter, and strings are skipped whole so that brackets
        // inside them do not count. For [{"a":"]"}] the depth goes 1, 2, 1, 0. The first character
        // is an opening bracket, so the counter is never lowered from zero.
        size_t depth = 0;
        while (pos < _text.size())
        {
            const char c = _text[pos];
            if (c == '"')
            {
                if (!String())
                    return false;
                continue;
            }
            ++pos;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }

private:
    std::string_view _text;
};

// Folds ASCII letters only; other bytes must be equal.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

JsonLocate::JsonLocate(std::string_view text) : _text(text)
{
    // The list starts with 0 and ascends, as the binary search in At needs.
    _lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            _lineStarts.push_back(i + 1);
}

JsonLocate::Place JsonLocate::At(size_t offset) const
{
    const auto after = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
    const auto line = static_cast<size_t>(after - _lineStarts.begin());
    return Place{line, offset - _lineStarts[line - 1] + 1};
}

// The elements of the array at `pos`, each found once.
bool JsonLocate::EnterElement(size_t& pos, size_t index)
{
    // `pos` is still the array's opening bracket here and serves as the key. It is changed only on
    // success, so a missing index leaves the caller at the array.
    auto [found, fresh] = _elements.try_emplace(pos);
    std::vector<size_t>& elements = found->second;
    if (fresh)
    {
        Scanner s(_text);
        s.pos = pos + 1;
        while (true)
        {
            s.SkipSpace();
            if (s.Peek() == ']' || s.Peek() == '\0')
                break;
            // Noted before the element is skipped, so that an element that is cut off can still be
            // pointed at.
            elements.push_back(s.pos);
            if (!s.SkipValue())
                break;
            s.SkipSpace();
            if (s.Peek() != ',')
                break;
            ++s.pos;
        }
    }
    if (index >= elements.size())
        return false;
    pos = elements[index];
    return true;
}

// The members of the object at `pos`, each found once; the exact name first, then one that differs
// in case.
bool JsonLocate::EnterMember(size_t& pos, const std::string& name)
{
    auto [found, fresh] = _members.try_emplace(pos);
    std::vector<std::pair<std::string, size_t>>& members = found->second;
    if (fresh)
    {
        Scanner s(_text);
        s.pos = pos + 1;
        while (true)
        {
            s.SkipSpace();
            std::optional<std::string> key = s.String();
            if (!key)
                break;
            s.SkipSpace();
            if (s.Peek() != ':')
                break;
            ++s.pos;
            s.SkipSpace();
            // The offset is that of the value's first byte, after the colon and any space, because
            // the next step expects its opening bracket there.
            members.emplace_back(std::move(*key), s.pos);
            if (!s.SkipValue())
                break;
            s.SkipSpace();
            if (s.Peek() != ',')
                break;
            ++s.pos;
        }
    }
    // All members are tried for the exact name before any is tried without case. In
    // {"Next":1,"next":2} the name "next" finds the second member and "NEXT" the first.
    for (const bool exact : {true, false})
        for (const auto& [key, value] : members)
            if (exact ? key == name : SameIgnoringCase(key, name))
            {
                pos = value;
                return true;
            }
    return false;
}

std::optional<JsonLocate::Place> JsonLocate::Find(std::string_view path)
{
    const std::optional<std::vector<Step>> steps = ParsePath(path);
    if (!steps)
        return std::nullopt;
    Scanner s(_text);
    // A UTF-8 byte order mark would hide the opening bracket from the first step. Offsets still
    // count from the start of the text, mark included.
    if (_text.substr(0, 3) == "\xEF\xBB\xBF")
        s.pos = 3;
    s.SkipSpace();
    size_t pos = s.pos;
    for (const Step& step : *steps)
    {
        const char open = pos < _text.size() ? _text[pos] : '\0';
        // The kind of step must fit the bracket, so an index never enters an object, nor a name an
        // array.
        const bool entered = step.isIndex ? open == '[' && EnterElement(pos, step.index)
                                          : open == '{' && EnterMember(pos, step.member);
        if (!entered)
            break;
    }
    return At(pos);
}

} // namespace QEL
