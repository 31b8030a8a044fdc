#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The JSON path of the value being read, kept as a chain on the reader's stack and rendered
// ("[3].dialogue[0].sentence") only where a problem is reported or a record notes where it came from.
namespace QEL::ContentReading
{

// One step of the JSON path to the value being read; rendered only when a problem is reported.
struct PathNode
{
    const PathNode* parent = nullptr;
    std::string_view member; // set for a member step
    size_t index = 0;        // used for an element step
    bool isIndex = false;

    PathNode Member(std::string_view name) const { return PathNode{this, name, 0, false}; }
    PathNode Element(size_t i) const { return PathNode{this, {}, i, true}; }
};

// The path as messages show it: members after dots, or quoted in brackets when not plain names.
std::string Render(const PathNode* node);

} // namespace QEL::ContentReading
