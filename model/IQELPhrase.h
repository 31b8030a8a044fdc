#pragma once

#include "model/PhraseKind.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QEL
{

class IQELPhrase;
using PhrasePtr = std::shared_ptr<IQELPhrase>;

// A run-time phrase of a sentence, or an option of one: what the board, the cards and the game manager
// see of it.
class IQELPhrase
{
public:
    virtual ~IQELPhrase() = default;

    // Tries to accept `p` for this phrase; true when it was accepted.
    virtual bool Select(const PhrasePtr& p) = 0;
    // Takes back the latest accepted phrase: it is on offer again where it stood, it is no longer
    // selected itself, and this phrase is unselected once nothing accepted is left. False when nothing
    // was accepted.
    virtual bool TakeBack() = 0;
    virtual bool IsSelected() const = 0;
    virtual bool IsChoice() const = 0;
    virtual bool IsCorrectChoice() const = 0;
    virtual bool Matches(const std::optional<std::string>& symbol) const = 0;
    // True while a multiple-choice phrase still has options on offer.
    virtual bool HasMoreChoice() const = 0;
    virtual bool IsMultipleChoice() const = 0;
    // Every accepted phrase, in order of acceptance.
    virtual const std::vector<PhrasePtr>& GetSelectedChoices() const = 0;
    virtual const std::optional<std::string>& GetText() const = 0;
    virtual const std::optional<std::string>& GetSymbol() const = 0;
    // The picture's URL from the vocabulary; "" when it has none.
    virtual std::string GetImageUrl() const = 0;
    // "" when the phrase has no type.
    virtual std::string GetPhraseType() const = 0;
    // What its type makes of the phrase.
    virtual PhraseKind GetPhraseKind() const { return PhraseKindOf(std::string_view(GetPhraseType())); }
    virtual bool IsChoiceOption() const = 0;
    virtual bool IsMultipleChoiceOption() const = 0;
    // A new list: at most 8 of the offered options, in a fresh random order.
    virtual std::vector<PhrasePtr> GetChoices() const = 0;
};

} // namespace QEL
