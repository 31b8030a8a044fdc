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

// Tries every way a player can answer one content sentence, by the run-time sentence's rules: a plain
// phrase takes its own card, a choice phrase one of its offered options, a multiple-choice phrase its
// offered options in turn until a correct one; options are told apart by what they change (correct or
// not, picker type, and for a choice phrase the symbol id that a `next` object looks up). A way ends when
// the sentence can be sent or when no card can be placed any more.
//
// The search goes slot by slot and merges the ways that reach the same state (current phrase, slots
// filled, next sentence, options still on offer), so it grows with the states, not with the ways. The
// run-time sentence itself builds the sentence's `next` and looks up each chosen option in a `next`
// object, so those errors are the game's own.
class SentenceExplorer
{
public:
    struct Outcome
    {
        std::vector<ContentError> errors; // building the sentence, or looking up a chosen option's next
        std::set<int32_t> nexts;          // GetNext() of every way that can be sent
        std::optional<std::string> stuck; // how one of the shortest ways that get stuck does, for messages
        bool sendable = false;            // some way can be sent
        bool built = true;                // false when the sentence cannot even be built
        bool complete = true;             // false when the search stopped at `bound` states
        size_t bound = 0;                 // the number of states the search may visit in this sentence
    };

    // States visited per sentence before giving up: grows with the sentence, so that a long sentence is
    // followed to its end, while one whose answers multiply (many multiple-choice phrases) stays bounded.
    static constexpr size_t BaseStates = 10000;
    static constexpr size_t StatesPerPhrase = 8; // per phrase and per option
    static size_t StateBound(const Sentence& s);

    static Outcome Explore(const Sentence& s, const std::string& file, const std::string& path);
    // The same with a bound of its own, for tests of what a cut search reports.
    static Outcome Explore(const Sentence& s, const std::string& file, const std::string& path, size_t bound);
};

} // namespace QEL
