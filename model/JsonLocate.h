#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QEL
{

// Where a JSON path ("[3].dialogue[2].next", members quoted in brackets when not plain names, as
// problems show them) points in a JSON text, as a line and column for an author's text editor. Run
// only for problems being reported, so clean content is read at full speed. Member names match as
// the reader matches them: exactly first, otherwise without regard to letter case. A step the text
// does not hold stops at the value reached so far (a missing member points at its object). The arrays
// and objects it walks are remembered, so that many problems in one large file cost one walk.
class JsonLocate
{
public:
    struct Place
    {
        size_t line = 1;   // 1-based
        size_t column = 1; // 1-based, in bytes, as the syntax check counts them
    };

    // `text` must outlive the locator.
    explicit JsonLocate(std::string_view text);

    std::optional<Place> Find(std::string_view path);
    Place At(size_t offset) const;

private:
    bool EnterElement(size_t& pos, size_t index);
    bool EnterMember(size_t& pos, const std::string& name);

    std::string_view _text;
    std::vector<size_t> _lineStarts; // offset of each line's first byte
    // Offsets of the elements of each array, and the members of each object, by their opening bracket.
    std::unordered_map<size_t, std::vector<size_t>> _elements;
    std::unordered_map<size_t, std::vector<std::pair<std::string, size_t>>> _members;
};

} // namespace QEL
