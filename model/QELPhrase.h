#pragma once

#include "model/IQELPhrase.h"
#include "model/Phrase.h"
#include "model/Vocabulary.h"

#include <cstddef>
#include <string>

namespace QEL
{

// The run-time phrase built from a content phrase (its options built recursively), or a bare
// placeholder or distractor from a text and a symbol id. Its picture is found in the vocabulary of
// the conversation it belongs to (none: no picture).
class QELPhrase : public IQELPhrase
{
public:
    QELPhrase(const Phrase& p, bool choiceOption, bool multiOption, VocabularyPtr vocabulary = nullptr);
    QELPhrase(std::optional<std::string> t, std::optional<std::string> s, VocabularyPtr vocabulary = nullptr);

    bool Select(const PhrasePtr& p) override;
    bool TakeBack() override;
    bool IsSelected() const override { return _selected; }
    bool IsChoice() const override { return _bchoice; }
    bool IsCorrectChoice() const override { return _correct; }
    bool Matches(const std::optional<std::string>& symbol) const override;
    bool HasMoreChoice() const override { return !_choices.empty() && _bmultipleChoice; }
    bool IsMultipleChoice() const override { return _bmultipleChoice; }
    const std::vector<PhrasePtr>& GetSelectedChoices() const override { return _selectedChoices; }
    const std::optional<std::string>& GetText() const override { return _text; }
    const std::optional<std::string>& GetSymbol() const override { return _symbol; }
    std::string GetImageUrl() const override;
    std::string GetPhraseType() const override { return _type.value_or(""); }
    PhraseKind GetPhraseKind() const override { return _kind; }
    bool IsChoiceOption() const override { return _bChoiceOption; }
    bool IsMultipleChoiceOption() const override { return _bMultiOption; }
    std::vector<PhrasePtr> GetChoices() const override;
    // The options still on offer in content order, drawing nothing from the random source (for
    // observers that must not change what the game shuffles next).
    const std::vector<PhrasePtr>& OnOffer() const { return _choices; }

    static constexpr size_t MaxOfferedChoices = 8;

private:
    // What an accepted phrase changed, so that it can be taken back.
    struct Accepted
    {
        std::ptrdiff_t offeredAt = -1; // its place in _choices, or -1 when it was not on offer
        bool markedItself = false;     // its own Select(itself) succeeded
    };

    bool IsPhraseSelected(const PhrasePtr& p, bool& markedItself);

    std::optional<std::string> _text;
    std::optional<std::string> _symbol;
    std::optional<std::string> _type;
    PhraseKind _kind = PhraseKind::Plain; // decided once, from _type, when the phrase is built
    bool _correct = false;
    bool _selected = false;
    std::vector<PhrasePtr> _choices; // options still on offer, owned
    std::vector<PhrasePtr>
        _selectedChoices;            // accepted phrases; a phrase that accepted itself is held unowned
    std::vector<Accepted> _accepted; // one for each of _selectedChoices
    bool _bmultipleChoice = false;
    bool _bchoice = false;
    bool _bMultiOption = false;
    bool _bChoiceOption = false;
    VocabularyPtr _vocabulary; // the conversation's, shared with its other phrases
};

} // namespace QEL
