/*
 * Wraps options in a single phrase and moves it into place.
 */
#include "model/Sentence.h"

namespace QEL
{

void Sentence::AddChoices(std::vector<Phrase> choices)
{
    Phrase choice;
    choice.choices = std::move(choices);
    sentence.push_back(std::move(choice));
}

} // namespace QEL
