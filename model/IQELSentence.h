#pragma once

#include "model/IQELPhrase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QEL
{

// A run-time sentence: its phrases, one slot-list entry per board slot, the progress of the player
// through it, and which sentence follows.
class IQELSentence
{
public:
    virtual ~IQELSentence() = default;

    virtual const std::vector<PhrasePtr>& GetPhrases() const = 0;
    // The slot list: placeholders, overwritten in order by the accepted phrases.
    virtual const std::vector<PhrasePtr>& GetSentencePhrases() const = 0;
    // The phrase being answered; the last phrase once all are done; nullptr for a sentence without phrases.
    virtual PhrasePtr GetCurrentPhrase() const = 0;
    // Index in the dialogue of the next sentence; -1 when the conversation ends after this one.
    virtual int32_t GetNext() const = 0;
    virtual bool CanSwitchTurn() const = 0;
    // Offers `p` to the current phrase; true when it was accepted and took the current slot.
    virtual bool SelectPhrase(const PhrasePtr& p) = 0;
    // Takes back the latest phrase SelectPhrase accepted: the sentence is again as it was before
    // (current phrase and slot, the slot's placeholder, the options on offer, what follows, the
    // selection). False when nothing is accepted.
    virtual bool TakeBack() = 0;
    virtual bool Finished() const = 0;
    // Index of the current slot (the next slot-list entry to fill).
    virtual int32_t GetCurrentIndex() const = 0;
    // The accepted phrases' texts, for speaking.
    virtual std::string GetSentenceText() const = 0;
    // The last accepted picker option ("Conversation" or "Topic"), or nullptr.
    virtual PhrasePtr GetSelection() const = 0;
    virtual bool IsOpinion() const = 0;
};

} // namespace QEL
