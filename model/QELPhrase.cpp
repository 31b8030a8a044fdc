#include "model/QELPhrase.h"

#include "model/ContentError.h"
#include "model/RandomOrder.h"
#include "model/SymbolIdComparer.h"

#include <algorithm>

namespace QEL
{

QELPhrase::QELPhrase(const Phrase& p, bool choiceOption, bool multiOption)
    : _text(p.text), _symbol(p.symbolId), _type(p.type), _kind(PhraseKindOf(p.type)),
      _correct(p.correct.value_or(false)), _bMultiOption(multiOption), _bChoiceOption(choiceOption)
{
    if (p.choices)
    {
        _bchoice = true;
        for (const Phrase& c : *p.choices)
            _choices.push_back(std::make_shared<QELPhrase>(c, true, false));
    }
    if (p.multipleChoice)
    {
        _bmultipleChoice = true;
        for (const Phrase& c : *p.multipleChoice)
            _choices.push_back(std::make_shared<QELPhrase>(c, false, true));
    }
}

QELPhrase::QELPhrase(std::optional<std::string> t, std::optional<std::string> s)
    : _text(std::move(t)), _symbol(std::move(s))
{
}

bool QELPhrase::IsPhraseSelected(const PhrasePtr& p)
{
    if (_bchoice || _bmultipleChoice)
    {
        // The option marks itself selected. An option that offers options of its own is asked to
        // accept itself too; it must not then ask itself again.
        if (p.get() != this)
            p->Select(p);
        return true;
    }
    return SymbolIdComparer::Equal(_symbol, p->GetSymbol());
}

bool QELPhrase::Select(const PhrasePtr& p)
{
    if (!p || !IsPhraseSelected(p))
        return false;
    // Holding itself would keep the phrase alive for ever.
    _selectedChoices.push_back(p.get() == this ? PhrasePtr(PhrasePtr(), p.get()) : p);
    auto it = std::find(_choices.begin(), _choices.end(), p);
    if (it != _choices.end())
        _choices.erase(it);
    _selected = true;
    return true;
}

bool QELPhrase::Matches(const std::optional<std::string>& symbol) const
{
    return SymbolIdComparer::Equal(_symbol, symbol);
}

std::string QELPhrase::GetImageUrl() const
{
    if (!_symbol)
        return "";
    auto& vocab = Vocab();
    auto it = vocab.find(*_symbol);
    return it == vocab.end() ? "" : it->second;
}

std::vector<PhrasePtr> QELPhrase::GetChoices() const
{
    std::vector<PhrasePtr> taken(
        _choices.begin(), _choices.begin() + static_cast<long>(std::min(_choices.size(), MaxOfferedChoices)));
    Platform::Random random;
    return RandomOrder::SortByRandomKeys(std::move(taken), random);
}

std::unordered_map<std::string, std::string>& QELPhrase::Vocab()
{
    static std::unordered_map<std::string, std::string> _voab;
    return _voab;
}

void QELPhrase::AddToVocab(const std::string& symbol, const std::string& uri)
{
    if (!Vocab().emplace(symbol, uri).second)
        throw ContentError("", "", "symbol id \"" + symbol + "\" is already in the vocabulary");
}

void QELPhrase::ResetVocab()
{
    Vocab().clear();
}

} // namespace QEL
