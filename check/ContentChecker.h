#pragma once

#include "check/CheckReport.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace QEL
{

// Checks a data folder's three content files with the game's own reader and rules, and reports every
// problem in one run: what would stop the game as errors, what works but surprises as warnings.
class ContentChecker
{
public:
    // withNotes false leaves out the look on disk for every picture (whose finding, pictures not yet in
    // images/, is only a note): the game at start-up logs errors and warnings only. The place (line
    // and column) is found for the first `located` errors and warnings and every note before them;
    // the game logs only its first few. The settings.json checked is `profileDir`'s (empty: the data
    // folder's).
    static CheckReport Check(const std::string& dataDir, bool withNotes = true,
                             size_t located = std::numeric_limits<size_t>::max(),
                             const std::string& profileDir = {});
    // The problems of a settings.json's text, as Check reports them for the file (a form checks the
    // settings it is about to write so).
    static CheckReport CheckSettings(std::string_view text);
};

} // namespace QEL
