#pragma once

#include "check/CheckReport.h"

#include <string>

namespace QEL
{

// Checks a data folder's three content files with the game's own reader and rules, and reports every
// problem in one run: what would stop the game as errors, what works but surprises as warnings.
class ContentChecker
{
public:
    // withNotes false leaves out the look on disk for every picture (whose finding, pictures not yet in
    // images/, is only a note): the game at start-up logs errors and warnings only.
    static CheckReport Check(const std::string& dataDir, bool withNotes = true);
};

} // namespace QEL
