/*
 * Builds a run-time phrase from a content record, with its options as phrases of the same class,
 * and keeps track of what has been selected. Select moves an accepted phrase from `_choices` to
 * `_selectedChoices` and notes in `_accepted` how to undo that; TakeBack reverses the latest
 * selection. The two lists grow and shrink together, so their last entries belong to the same
 * selection.
 */
#include "model/QELPhrase.h"

#include "model/RandomOrder.h"
#include "model/SymbolIdComparer.h"

#include <algorithm>

namespace QEL
{

QELPhrase::QELPhrase(const Phrase& p, bool choiceOption, bool multiOption, VocabularyPtr vocabulary)
    : _text(p.text), _symbol(p.symbolId), _type(p.type), _kind(PhraseKindOf(p.type)),
      _correct(p.correct.value_or(false)), _bMultiOption(multiOption), _bChoiceOption(choiceOption),
      _vocabulary(std::move(vocabulary))
{
    if (p.choices)
    {
        _bchoice = true;
        for (const Phrase& c : *p.choices)
            _choices.push_back(std::make_shared<QELPhrase>(c, true, false, _vocabulary));
    }
    // Both kinds of option go into the same `_choices`; only the flags given to each option tell
    // them apart.
    if (p.multipleChoice)
    {
        _bmultipleChoice = true;
        for (const Phrase& c : *p.multipleChoice)
            _choices.push_back(std::make_shared<QELPhrase>(c, false, true, _vocabulary));
    }
}

QELPhrase::QELPhrase(std::optional<std::string> t, std::optional<std::string> s, VocabularyPtr vocabulary)
    : _text(std::move(t)), _symbol(std::move(s)), _vocabulary(std::move(vocabulary))
{
}

// A phrase with options accepts whatever it is given, without looking it up among them; a plain
// one accepts only an equal symbol. `p` must not be null, which Select checks first.
bool QELPhrase::IsPhraseSelected(const PhrasePtr& p, bool& markedItself)
{
    if (_bchoice || _bmultipleChoice)
    {
        // The option marks itself selected. An option that offers options of its own is asked to
        // accept itself too; it must not then ask itself again.
        if (p.get() != this)
            markedItself = p->Select(p);
        return true;
    }
    return SymbolIdComparer::Equal(_symbol, p->GetSymbol());
}

bool QELPhrase::Select(const PhrasePtr& p)
{
    bool markedItself = false;
    if (!p || !IsPhraseSelected(p, markedItself))
        return false;
    // Holding itself would keep the phrase alive for ever.
    _selectedChoices.push_back(p.get() == this ? PhrasePtr(PhrasePtr(), p.get()) : p);
    // -1 stays when the phrase was not among the options, as when a plain phrase is matched, and
    // TakeBack then puts nothing back.
    Accepted accepted{.offeredAt = -1, .markedItself = markedItself};
    auto it = std::find(_choices.begin(), _choices.end(), p);
    if (it != _choices.end())
    {
        accepted.offeredAt = it - _choices.begin();
        _choices.erase(it);
    }
    _accepted.push_back(accepted);
    _selected = true;
    return true;
}

// Undoing strictly from the last selection keeps the stored positions right. From A, B, C, taking
// A and then B stores position 0 twice; putting back B gives B, C, and then A gives A, B, C.
bool QELPhrase::TakeBack()
{
    if (_selectedChoices.empty())
        return false;
    const PhrasePtr p = _selectedChoices.back();
    const Accepted accepted = _accepted.back();
    _selectedChoices.pop_back();
    _accepted.pop_back();
    // Back in its place: the first eight on offer, and so the cards a choice shows, are as before.
    if (accepted.offeredAt >= 0)
        _choices.insert(_choices.begin() + accepted.offeredAt, p);
    // Undone only if this phrase caused the option to mark itself, so that no other selection of
    // the option is lost.
    if (accepted.markedItself)
        p->TakeBack();
    _selected = !_selectedChoices.empty();
    return true;
}

bool QELPhrase::Matches(const std::optional<std::string>& symbol) const
{
    return SymbolIdComparer::Equal(_symbol, symbol);
}

std::string QELPhrase::GetImageUrl() const
{
    return _vocabulary ? _vocabulary->UrlOf(_symbol) : "";
}

std::vector<PhrasePtr> QELPhrase::GetChoices() const
{
    // Cut before shuffling, so repeated calls offer the same options in a new order, and a later
    // option moves up only when an earlier one is taken.
    std::vector<PhrasePtr> taken(
        _choices.begin(), _choices.begin() + static_cast<long>(std::min(_choices.size(), MaxOfferedChoices)));
    Platform::Random random;
    return RandomOrder::SortByRandomKeys(std::move(taken), random);
}

} // namespace QEL
