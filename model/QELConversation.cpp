/*
 * Walks the dialogue of one content conversation, keeping a run-time sentence only for the current
 * index. The constructor makes sentence 0, and SwitchTurn replaces it with the one its `next`
 * names or ends the conversation at -1. The sentences and distractors made here share one
 * vocabulary, which GetImages fills, so picture URLs can be looked up only after that call.
 * Content that cannot be played is reported as a ContentError with the record's file and path.
 */
#include "model/QELConversation.h"

#include "model/ContentError.h"
#include "model/ContentLimits.h"
#include "model/QELPhrase.h"
#include "model/QELSentence.h"
#include "model/RandomOrder.h"
#include "model/SymbolIdComparer.h"

#include <unordered_map>

namespace QEL
{

QELConversation::QELConversation(std::shared_ptr<const Conversation> c) : _conv(std::move(c))
{
    // Must come before MakeSentence, which indexes the dialogue without a check of its own.
    if (_conv->dialogue.empty())
        throw ContentError(_conv->sourceFile,
                           _conv->sourcePath.empty() ? "dialogue" : _conv->sourcePath + ".dialogue",
                           "expected at least one sentence, got an empty list");
    _sent = MakeSentence(0);
}

// With the source path "a[2]", index 3 gives "a[2].dialogue[3]"; with an empty path it gives
// "dialogue[3]".
std::string QELConversation::SentencePath(size_t index) const
{
    return (_conv->sourcePath.empty() ? "" : _conv->sourcePath + ".") + "dialogue[" + std::to_string(index) +
           "]";
}

std::shared_ptr<IQELSentence> QELConversation::MakeSentence(size_t index) const
{
    // A question with nothing to answer it with would leave the player with no card to take.
    const Sentence& s = _conv->dialogue[index];
    for (size_t i = 0; i < s.sentence.size(); ++i)
    {
        const Phrase& phrase = s.sentence[i];
        const bool noChoices = phrase.choices && phrase.choices->empty();
        if (noChoices || (phrase.multipleChoice && phrase.multipleChoice->empty()))
            throw ContentError(_conv->sourceFile,
                               SentencePath(index) + ".sentence[" + std::to_string(i) + "]." +
                                   (noChoices ? "choices" : "multipleChoice"),
                               "a choice needs at least one option, got an empty list");
    }
    auto sentence = std::make_shared<QELSentence>(_conv->dialogue[index], _conv->sourceFile,
                                                  SentencePath(index), _vocabulary);
    // The limit applies to the phrases of the built sentence, since those are what take up slots,
    // and not to the record's list.
    if (sentence->GetSentencePhrases().size() > ContentLimits::MaxSlots)
        throw ContentError(_conv->sourceFile, SentencePath(index) + ".sentence",
                           "the sentence needs " + std::to_string(sentence->GetSentencePhrases().size()) +
                               " slots, more than the " + std::to_string(ContentLimits::MaxSlots) +
                               " a screen shows");
    return sentence;
}

// False has two meanings: the sentence cannot be left yet and nothing has changed, or the
// conversation is over. IsFinished tells them apart.
bool QELConversation::SwitchTurn(bool /*switchSide*/)
{
    if (!_sent || !_sent->CanSwitchTurn())
        return false;

    int32_t next = _sent->GetNext();
    // -1 is the one negative value let through. In a dialogue of four sentences, 0 to 3 and -1
    // pass and 4 throws. The test for negatives comes before the cast, which would turn them into
    // huge indexes.
    if (next != -1 && (next < 0 || static_cast<size_t>(next) >= _conv->dialogue.size()))
        throw ContentError(_conv->sourceFile, SentencePath(static_cast<size_t>(_index)) + ".next",
                           "the index " + std::to_string(next) + " is outside the dialogue (it has " +
                               std::to_string(_conv->dialogue.size()) + " sentences, numbered from 0)");

    _count += 1.0f;
    _index = next;
    // Taken before the reset below, which lets go of the sentence that holds the answer.
    _selPhrase = _sent->GetSelection();
    _sent.reset();
    if (_index == -1)
        return false;
    _sent = MakeSentence(static_cast<size_t>(_index));
    return true;
}

std::vector<std::string> QELConversation::GetImages()
{
    // Starting from empty lets the method be called again without keeping old entries.
    _vocabulary->Clear();
    std::vector<std::string> urls;
    urls.reserve(_conv->vocabulary.size());
    std::unordered_map<std::string, const std::string*> keyOfId; // for naming both entries of a duplicate
    const std::string at = (_conv->sourcePath.empty() ? "" : _conv->sourcePath + ".") + "vocabulary";
    for (const auto& [key, symbol] : _conv->vocabulary)
    {
        if (!symbol.symbolId)
            throw ContentError(_conv->sourceFile, at, "the symbol \"" + key + "\" has no symbolId");
        // The stored pointers refer to keys inside the record, which `_conv` keeps alive.
        auto [it, added] = keyOfId.emplace(*symbol.symbolId, &key);
        if (!added)
            throw ContentError(_conv->sourceFile, at,
                               "the symbols \"" + *it->second + "\" and \"" + key +
                                   "\" have the same symbolId \"" + *symbol.symbolId + "\"");
        // A symbol without a picture gets an empty URL, so the result has one entry for each
        // symbol, in the vocabulary's order.
        _vocabulary->Add(*symbol.symbolId, symbol.symbolUri.value_or(""));
        urls.push_back(symbol.symbolUri.value_or(""));
    }
    return urls;
}

// The divisor is one more than the number of sentences with a `next`, so it is never zero. With
// three such sentences and two switches made, progress is 2 / 4 = 0.5.
float QELConversation::GetProgress() const
{
    if (IsFinished())
        return 1.0f;
    size_t m = 0;
    for (const Sentence& s : _conv->dialogue)
    {
        if (!s.next.IsAbsent())
            ++m;
    }
    return _count / static_cast<float>(m + 1);
}

// Puts `p` together with up to two symbols that differ from its own, and fewer when the vocabulary
// has no more to give.
std::vector<PhrasePtr> QELConversation::GetSymbolsToMatch(const PhrasePtr& p) const
{
    std::vector<PhrasePtr> result{p};
    std::vector<PhrasePtr> distractors;
    for (const auto& [key, symbol] : _conv->vocabulary)
    {
        if (!SymbolIdComparer::Equal(symbol.symbolId, p ? p->GetSymbol() : std::nullopt))
            distractors.push_back(std::make_shared<QELPhrase>("", symbol.symbolId, _vocabulary));
    }
    Platform::Random random;
    for (int draw = 0; draw < 2 && !distractors.empty(); ++draw)
    {
        const auto i = static_cast<size_t>(random.Range(0, static_cast<int>(distractors.size())));
        result.push_back(distractors[i]);
        // Removing the drawn entry keeps the second draw from picking it again.
        distractors.erase(distractors.begin() + static_cast<long>(i));
    }
    return RandomOrder::SortByRandomKeys(std::move(result), random);
}

} // namespace QEL
