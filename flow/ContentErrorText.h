#pragma once

#include "model/ContentError.h"
#include "model/JsonLocate.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace QEL
{

// A content error as the game tells it: its file by its path in the data folder, then the line and
// column its JSON path points at, as the authors' check tells them
// ("/data/content/convs.json:12:5: [3].dialogue[2].next: expected an integer, ...").
class ContentErrorText
{
public:
    // Where a file an error names lies: the settings at the folder's top (the caller passes the
    // profile folder for them), the others in content/.
    static std::string PathOf(const std::string& dataFolder, const std::string& file);
    // `locator` walks the file's text, which the caller has at hand; null to read the file for it
    // here, unless it is larger than `readAtMost` (then only the file's path is given).
    static std::string Of(const ContentError& error, const std::string& dataFolder, JsonLocate* locator,
                          std::size_t readAtMost = 4u << 20);
};

} // namespace QEL
