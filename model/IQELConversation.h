#pragma once

#include "model/IQELPhrase.h"
#include "model/IQELSentence.h"

#include <memory>
#include <string>
#include <vector>

namespace QEL
{

// A conversation being played, sentence by sentence, until it ends with its selection.
class IQELConversation
{
public:
    virtual ~IQELConversation() = default;

    // The current sentence; nullptr once the conversation has ended.
    virtual std::shared_ptr<IQELSentence> GetCurrentSentence() const = 0;
    // `p` and two other symbols of the vocabulary (fewer when there are not two), in random order.
    virtual std::vector<PhrasePtr> GetSymbolsToMatch(const PhrasePtr& p) const = 0;
    // Completes the current sentence and moves to the one it names; false when the sentence cannot
    // pass yet or when the conversation has now ended. `switchSide` is not used.
    virtual bool SwitchTurn(bool switchSide) = 0;
    virtual bool IsFinished() const = 0;
    // Fills the shared vocabulary and returns one picture URL per vocabulary entry.
    virtual std::vector<std::string> GetImages() = 0;
    // Share of the conversation played; 1 once it has ended.
    virtual float GetProgress() const = 0;
    virtual PhrasePtr GetSelection() const = 0;
    virtual const std::optional<std::string>& GetLevel() const = 0;
};

} // namespace QEL
