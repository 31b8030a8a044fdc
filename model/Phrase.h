#pragma once

#include "model/RecordString.h"

#include <optional>
#include <vector>

namespace QEL
{

// One phrase of a sentence, or one option of a phrase, as the content files give it.
// Plain data; absent members stay absent.
class Phrase
{
public:
    Phrase(); // every member absent
    RecordString text;
    RecordString symbolId;
    RecordString type;
    std::optional<bool> correct;                       // only a present true counts as correct
    std::optional<std::vector<Phrase>> choices;        // present: a choice phrase
    std::optional<std::vector<Phrase>> multipleChoice; // present: a multiple-choice phrase
};

// Defined apart from the class so that making a phrase does not first zero all of it.
inline Phrase::Phrase() = default;

} // namespace QEL
