#pragma once

#include "model/ContentError.h"
#include "model/Sentence.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QEL
{

// Tries every way a player can answer one content sentence, through the run-time sentence itself:
// a plain phrase takes its own card, a choice phrase each offered option, a multiple-choice phrase
// its offered options told apart by what they change (correct or not, picker type). A way ends when
// the sentence can be sent or when no card can be placed any more.
class SentenceExplorer
{
public:
    struct Outcome
    {
        std::vector<ContentError> errors; // building the sentence, or looking up a chosen option's next
        std::set<int32_t> nexts;          // GetNext() of every way that can be sent
        std::optional<std::string> stuck; // how one way gets stuck, for the messages
        bool sendable = false;            // some way can be sent
        bool built = true;                // false when the sentence cannot even be built
        bool complete = true;             // false when there were too many ways to try them all
    };

    // Ways tried per sentence before giving up; far beyond what real content needs.
    static constexpr size_t MaxWays = 20000;

    static Outcome Explore(const Sentence& s, const std::string& file, const std::string& path);
};

} // namespace QEL
