#include "model/QELSentence.h"

#include "model/ContentError.h"
#include "model/QELPhrase.h"
#include "platform/base/Unicode.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace QEL
{
namespace
{

// Resets the nesting guard however SelectPhrase leaves, a content error included.
struct SelectingScope
{
    bool& flag;
    explicit SelectingScope(bool& f) : flag(f) { flag = true; }
    ~SelectingScope() { flag = false; }
};

// A conversation option's text without its last word, the level that its card shows apart.
std::string WithoutLastWord(const std::string& text)
{
    size_t last = text.rfind(' ');
    return last == std::string::npos ? "" : text.substr(0, last);
}

} // namespace

QELSentence::QELSentence(const Sentence& s, std::string sourceFile, std::string sourcePath,
                         VocabularyPtr vocabulary)
    : _sourceFile(std::move(sourceFile)), _sourcePath(std::move(sourcePath))
{
    _opinion = s.opinion.value_or(false);

    if (s.next.IsInteger())
    {
        int64_t next = s.next.AsInteger();
        if (next < std::numeric_limits<int32_t>::min() || next > std::numeric_limits<int32_t>::max())
            throw ContentError(_sourceFile, NextPath(),
                               "the index " + std::to_string(next) + " is out of range of the dialogue");
        _next = next;
    }
    else if (s.next.IsObject())
        _nextObj = s.next.AsObject();
    else if (s.next.IsInvalid())
        throw ContentError(_sourceFile, NextPath(),
                           "expected an integer, an object or null, got " + s.next.Found());

    for (const Phrase& phrase : s.sentence)
    {
        _phrases.push_back(std::make_shared<QELPhrase>(phrase, false, false, vocabulary));
        // The options as written, for a next object that lacks one: those on screen change as they go.
        for (const Phrase& option : phrase.choices.value_or(std::vector<Phrase>{}))
            if (option.symbolId)
                _optionIds.push_back(*option.symbolId);
    }

    for (const PhrasePtr& ph : _phrases)
    {
        if (!ph->IsChoice() && !ph->IsMultipleChoice())
        {
            _sphraseCount += 1;
            _sphrases.push_back(std::make_shared<QELPhrase>(ph->GetText(), ""));
            continue;
        }
        _hasChoices = true;
        if (ph->IsChoice())
        {
            _sphraseCount += 1;
            _sphrases.push_back(std::make_shared<QELPhrase>("", ""));
            continue;
        }
        _hasMultipleChoices = true;
        _sphraseCount += 3;
        size_t slots = 1;
        if (!_opinion)
            slots = ph->GetChoices().size() >= 3 ? 3 : 2;
        for (size_t i = 0; i < slots; ++i)
            _sphrases.push_back(std::make_shared<QELPhrase>("", ""));
    }
}

std::string QELSentence::NextPath() const
{
    return _sourcePath.empty() ? "next" : _sourcePath + ".next";
}

PhrasePtr QELSentence::GetCurrentPhrase() const
{
    if (_phrases.empty())
        return nullptr;
    return _phrases[std::min(static_cast<size_t>(_index), _phrases.size() - 1)];
}

bool QELSentence::CanSwitchTurn() const
{
    int32_t k = 0;
    for (const PhrasePtr& entry : _sphrases)
    {
        if (entry->IsSelected())
            ++k;
    }
    // Once every phrase is answered nothing more can be placed: two multiple-choice phrases answered
    // right at the first pick fill fewer slots than the count asks for, yet the sentence is whole.
    if (static_cast<size_t>(_index) >= _phrases.size() && !_phrases.empty())
        return true;
    return _hasMultipleChoices ? k >= _sphraseCount - 2 : k == _sphraseCount;
}

bool QELSentence::SelectPhrase(const PhrasePtr& p)
{
    if (static_cast<size_t>(_index) >= _phrases.size() || selecting || !p)
        return false;
    // Every slot is taken (wrong picks on a multiple-choice phrase without a correct option):
    // refuse rather than write past the slots the board has laid out.
    if (static_cast<size_t>(_sindex) >= _sphrases.size())
        return false;

    SelectingScope scope(selecting);
    const PhrasePtr& item = _phrases[static_cast<size_t>(_index)];
    if (!item->Select(p))
        return false;

    _steps.push_back({_index, _sindex, _next, _selPhrase, _sphrases[static_cast<size_t>(_sindex)]});
    _sphrases[static_cast<size_t>(_sindex)] = p;
    _sindex += 1;

    if (p->GetPhraseKind() != PhraseKind::Plain)
    {
        _selPhrase = p;
        _next = -1;
    }
    if (item->IsChoice() && _nextObj)
        _next = LookUpNext(*item);

    bool staysCurrent =
        item->IsMultipleChoice() && item->HasMoreChoice() && !p->IsCorrectChoice() && !_opinion;
    if (!staysCurrent)
        _index += 1;
    return true;
}

bool QELSentence::TakeBack()
{
    if (_steps.empty() || selecting)
        return false;
    const Step step = _steps.back();
    _steps.pop_back();
    _phrases[static_cast<size_t>(step.index)]->TakeBack();
    _sphrases[static_cast<size_t>(step.sindex)] = step.slotEntry;
    _index = step.index;
    _sindex = step.sindex;
    _next = step.next;
    _selPhrase = step.selPhrase;
    return true;
}

namespace
{

// "a", "b", ... at most ten of them; "none" for none.
std::string QuotedList(const std::vector<std::string>& items)
{
    if (items.empty())
        return "none";
    std::string text;
    for (size_t i = 0; i < items.size() && i < 10; ++i)
        text += (i == 0 ? "\"" : ", \"") + items[i] + "\"";
    if (items.size() > 10)
        text += " and " + std::to_string(items.size() - 10) + " more";
    return text;
}

} // namespace

int64_t QELSentence::LookUpNext(const IQELPhrase& item) const
{
    const PhrasePtr& chosen = item.GetSelectedChoices().front();
    const std::optional<std::string>& symbol = chosen->GetSymbol();
    if (!symbol)
        throw ContentError(_sourceFile, NextPath(),
                           "the chosen option \"" + chosen->GetText().value_or("") +
                               "\" has no symbolId to look up in this object");
    const JsonValue* value = _nextObj->IsObject() ? _nextObj->Find(*symbol) : nullptr;
    if (value == nullptr)
    {
        // Both lists, since the lookup is exact (letter case included) and a near miss is the usual cause.
        std::vector<std::string> members;
        for (size_t i = 0; _nextObj->IsObject() && i < _nextObj->Size(); ++i)
            members.push_back(_nextObj->Name(i));
        std::vector<std::string> ids = _optionIds;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        throw ContentError(_sourceFile, NextPath(),
                           "has no member \"" + *symbol +
                               "\" for the chosen option (its members: " + QuotedList(members) +
                               "; the symbol ids of the sentence's options: " + QuotedList(ids) +
                               "; matched exactly, letter case included)");
    }
    std::optional<int32_t> index = value->ToInt32();
    if (!index)
        throw ContentError(_sourceFile, NextPath() + "." + *symbol,
                           "expected an integer index, got " + std::string(value->KindName()));
    return *index;
}

std::string QELSentence::GetSentenceText() const
{
    std::string text;
    for (const PhrasePtr& entry : _sphrases)
    {
        if (!entry->IsSelected())
            continue;
        std::string piece = entry->GetText().value_or("");
        if (entry->GetPhraseKind() == PhraseKind::Conversation)
            piece = WithoutLastWord(piece);
        text += piece;
        text += ' ';
    }
    // Speech should neither start nor end with a pause.
    return std::string(Platform::Unicode::Trim(text));
}

} // namespace QEL
