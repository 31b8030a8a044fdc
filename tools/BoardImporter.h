#pragma once

#include "model/ContentReader.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

namespace QEL
{

// Turns boards of the Open Board Format (one .obf board, or an .obz package of linked boards) into
// content the game plays, added to a data folder: a topic per board (the root at the top level or
// under a given topic, each linked board under the board that links it), a choosing and a finding
// conversation per group of up to eight words, the boards' pictures in the images folder, and the
// boards' licences in content/licenses.json. What was there stays; names that exist get a suffix.
// A broken file (no zip, no JSON, a missing board, a path out of the package) imports nothing.
class BoardImporter
{
public:
    struct Options
    {
        std::string file;                  // FILE.obf or FILE.obz
        std::string dataDir;               // created when missing
        std::optional<std::string> locale; // default: the root board's own
        std::optional<std::string> topic;  // the existing topic to import under; default the top level
        // The largest content file the import writes: the game's reader's limit (smaller in tests).
        std::size_t maxFileBytes = ContentReader::MaxFileBytes;
    };

    // Words a choice offers at most: the game shows no more.
    static constexpr size_t MaxOptions = 8;
    // Distractors a finding question offers beside the word asked for.
    static constexpr size_t Distractors = 3;
    // SVG pictures are drawn this large on a side: the main choice card's height on the game's
    // default 2400 x 1080 screen (about 400 pixels), the largest a picture is shown.
    static constexpr int PictureSide = 400;
    static constexpr std::size_t MaxBoardBytes = 32u << 20;
    static constexpr std::size_t MaxPackageBytes = 1u << 30;  // its entries are read one by one
    static constexpr std::size_t MaxPictureBytes = 16u << 20; // the picture store's own bound

    // Exit status: 0 something was imported, 1 nothing could be (a broken file, nothing playable, a
    // content file that cannot be added to, a content file that would grow past what the game reads;
    // the data folder is then left as it was), 2 a bad command line (no such file, not .obf or .obz, a
    // data folder that is a file, a --topic the content lacks). The report goes to `out`, errors to
    // `err`.
    static int Import(const Options& options, std::ostream& out, std::ostream& err);
};

} // namespace QEL
