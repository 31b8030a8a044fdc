#pragma once

#include "model/Content.h"
#include "model/Conversation.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QEL
{

// Writes content records as the content files hold them, for tools that add content: members in the
// records' order, absent ones left out, indented by two spaces as the demo's files are.
class RecordJson
{
public:
    static std::string Write(const Conversation& conversation);
    static std::string Write(const Content& entry);

    // The text of a file holding one JSON array (`existing`; nothing for a file not there yet) with
    // `items` (each a JSON value's text) appended after its last element. Everything the file held
    // stays as it was, byte for byte; nothing when `existing` does not end in its array's "]".
    static std::optional<std::string> AppendToArray(const std::optional<std::string>& existing,
                                                    bool existingIsEmpty,
                                                    const std::vector<std::string>& items);
    // The same text, handed to `write` piece by piece (false from it stops there), with `count` items
    // made one at a time by `item`: a large array is never held whole. False when `existing` does not
    // end in its array's "]" or a write was refused.
    static bool AppendToArray(const std::optional<std::string>& existing, bool existingIsEmpty, size_t count,
                              const std::function<std::string(size_t)>& item,
                              const std::function<bool(std::string_view)>& write);
};

} // namespace QEL
