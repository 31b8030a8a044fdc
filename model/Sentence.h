#pragma once

#include "model/NextValue.h"
#include "model/Phrase.h"

#include <optional>
#include <vector>

namespace QEL
{

// One sentence of a dialogue, as the content files give it.
class Sentence
{
public:
    PhraseVector sentence; // required in the file; may be empty
    NextValue next;
    std::optional<bool> opinion; // only a present true counts

    // Appends a choice phrase whose options are `choices` and whose other members are absent.
    void AddChoices(std::vector<Phrase> choices);
};

} // namespace QEL
