#pragma once

#include "tools/ObfBoard.h"

#include <map>
#include <string>
#include <string_view>

namespace QEL
{

// Reads the JSON of the Open Board Format: a board (an .obf file, alone or in a package) and a
// package's manifest.json. Lenient where real files differ from the format's text (numbers for ids,
// a missing grid, unknown members), strict where reading on would guess: a text that is no JSON, a
// board that is no object, buttons or images that are no list. Each problem is a ContentError with the
// file's label and the JSON path.
class ObfReader
{
public:
    struct Manifest
    {
        std::string root;                          // the root board's path in the package
        std::map<std::string, std::string> boards; // board id -> path in the package
        std::map<std::string, std::string> images; // image id -> path in the package
    };

    static ObfBoard ParseBoard(std::string_view json, const std::string& fileLabel);
    static Manifest ParseManifest(std::string_view json, const std::string& fileLabel);
};

} // namespace QEL
