/*
 * Plays a conversation through without a screen and turns what it finds into entries of the report
 * it is handed. The vocabulary is read first, because the symbol ids collected there decide
 * whether a phrase's picture counts as known. The dialogue is then searched breadth-first from
 * sentence 0, with SentenceExplorer telling where each reached sentence can lead. The search
 * leaves behind which sentences were reached, which are broken, which lead where and which can
 * end, and the closing checks for unreachable sentences and endless loops work from these alone.
 */
#include "check/ConversationChecker.h"

#include "check/SentenceExplorer.h"

#include "model/ContentError.h"
#include "model/ContentLimits.h"
#include "model/PhraseKind.h"
#include "model/QELConversation.h"
#include "model/QELSentence.h"

#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace QEL
{
namespace
{

using Severity = ContentProblem::Severity;

// The dot belongs to the prefix, so a conversation at "[3]" gives "[3].dialogue[0]", and one with
// no source path gives "dialogue[0]" without a stray dot in front.
std::string Prefix(const Conversation& c)
{
    return c.sourcePath.empty() ? "" : c.sourcePath + ".";
}

std::string SentencePath(const Conversation& c, size_t i)
{
    return Prefix(c) + "dialogue[" + std::to_string(i) + "]";
}

// Writes a key as a path step: cat becomes .cat, while a key with a space or a dot, or an empty
// one, is quoted, as in ["a b"]. Without the quotes a dot inside a key would read as a further
// step.
std::string Member(const std::string& key)
{
    bool plain = !key.empty();
    for (char ch : key)
    {
        // Bytes from 0x80 up are parts of UTF-8 characters, so accented or non-Latin keys stay
        // unquoted. The cast matters because char may be signed, and such a byte would then
        // compare as negative.
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                  ch == '_' || ch == '-' || static_cast<unsigned char>(ch) >= 0x80;
        plain = plain && ok;
    }
    if (plain)
        return "." + key;
    std::string quoted = "[\"";
    for (char ch : key)
    {
        // A quote or backslash inside the key is escaped so that it cannot be taken for the end of
        // the quoted step.
        if (ch == '"' || ch == '\\')
            quoted += '\\';
        quoted += ch;
    }
    return quoted + "\"]";
}

// Where a phrase or option stands, made into a JSON path only for a message: most phrases have none.
struct PhrasePath
{
    // The parent and sentence pointers are borrowed. A path may be used only while the path it was
    // made from and the sentence's string are alive, which holds here because children are passed
    // straight down the recursion and not stored.
    const PhrasePath* parent; // nullptr for a phrase of the sentence
    const std::string* sentence;
    const char* member; // "sentence", "choices" or "multipleChoice"
    size_t index;

    PhrasePath Child(const char* list, size_t k) const { return {this, sentence, list, k}; }
    // Climbs to the outermost phrase first and appends on the way back, for example
    // "[3].dialogue[0]" + ".sentence[1]" + ".choices[2]".
    std::string Text() const
    {
        return (parent ? parent->Text() : *sentence) + "." + member + "[" + std::to_string(index) + "]";
    }
};

class Checker
{
public:
    // The conversation pointer is dereferenced at once, so it must not be null. The options and
    // the report are kept by reference and must outlive the checker.
    Checker(const std::shared_ptr<const Conversation>& c, const ConversationChecker::Options& options,
            CheckReport& report)
        : _c(*c), _shared(c), _options(options), _report(report)
    {
    }

    void Run()
    {
        // Has to come before the phrases are looked at: it fills _symbolIds, and with that set
        // empty every symbol a phrase names would be reported as unknown.
        CheckVocabulary();
        if (_options.checkSymbols)
        {
            for (size_t i = 0; i < _c.dialogue.size(); ++i)
            {
                const auto& phrases = _c.dialogue[i].sentence;
                // Kept in a named variable because the phrase paths built in the loop below point
                // to it.
                const std::string path = SentencePath(_c, i);
                for (size_t j = 0; j < phrases.size(); ++j)
                    CheckSymbols(phrases[j], {nullptr, &path, "sentence", j});
            }
        }
        CheckDialogue();
    }

private:
    void Add(Severity severity, const std::string& path, const std::string& message)
    {
        _report.Add(severity, _c.sourceFile, path, _options.name, message);
    }

    // An error that names its own file keeps it; otherwise the finding is placed in the
    // conversation's file.
    void AddError(const ContentError& e)
    {
        _report.Add(Severity::Error, e.File().empty() ? _c.sourceFile : e.File(), e.Path(), _options.name,
                    e.Detail());
    }

    // What the game's picture request does with the vocabulary, told for every entry at once.
    void CheckVocabulary()
    {
        // Maps each symbolId to the key it was first met under, so that a duplicate can name its
        // partner.
        std::unordered_map<std::string, std::string> keyOfId;
        const std::string at = Prefix(_c) + "vocabulary";
        for (const auto& [key, symbol] : _c.vocabulary)
        {
            if (!symbol.symbolId)
            {
                Add(Severity::Error, at + Member(key),
                    "the symbol has no symbolId: the game stops when it loads the conversation's pictures");
                continue;
            }
            _symbolIds.insert(*symbol.symbolId);
            // emplace leaves an existing entry alone, so with three keys a, b and c sharing one
            // id, met in that order, the messages pair a with b and then a with c.
            auto [it, added] = keyOfId.emplace(*symbol.symbolId, key);
            if (!added)
                Add(Severity::Error, at + Member(key),
                    "the symbols \"" + it->second + "\" and \"" + key + "\" have the same symbolId \"" +
                        *symbol.symbolId + "\": the game stops when it loads the conversation's pictures");
        }
        if (_options.checkPictureUrls)
            ConversationChecker::CheckPictureUrls(_c, _options.name, _report);
    }

    // Every phrase that gets a card of its own: plain phrases and options, nested ones too.
    void CheckSymbols(const Phrase& p, const PhrasePath& at)
    {
        // A phrase that offers options is not asked for a symbol itself; its options are, through
        // the recursion below. The length of its text is checked either way.
        bool offersOptions = p.choices || p.multipleChoice;
        if (p.text && ContentLimits::CharacterCount(*p.text) > ContentLimits::MaxCaptionCharacters)
            Add(Severity::Warning, at.Text() + ".text",
                "the text has " + std::to_string(ContentLimits::CharacterCount(*p.text)) +
                    " characters: its card shows the first " +
                    std::to_string(ContentLimits::MaxCaptionCharacters - 1) + " and an ellipsis");
        if (!offersOptions)
        {
            // A missing id is reported at the phrase, since there is no member to point to; an
            // unknown id is reported at the member that holds it.
            if (!p.symbolId)
                Add(Severity::Warning, at.Text(), "the phrase has no symbolId: its card shows no picture");
            else if (!_symbolIds.contains(*p.symbolId))
                Add(Severity::Warning, at.Text() + ".symbolId",
                    "the symbol \"" + *p.symbolId + "\" is not in the vocabulary: its card shows no picture");
        }
        if (p.choices)
        {
            for (size_t k = 0; k < p.choices->size(); ++k)
                CheckSymbols((*p.choices)[k], at.Child("choices", k));
        }
        if (p.multipleChoice)
        {
            for (size_t k = 0; k < p.multipleChoice->size(); ++k)
                CheckSymbols((*p.multipleChoice)[k], at.Child("multipleChoice", k));
        }
    }

    void CheckDialogue()
    {
        // Only an empty dialogue needs the run-time conversation, which tells it in the game's own words;
        // building it otherwise builds the whole first sentence for nothing.
        if (_c.dialogue.empty())
        {
            // The constructor is run only for the ContentError it throws; the object itself is not
            // used.
            try
            {
                QELConversation start(_shared);
            }
            catch (const ContentError& e)
            {
                AddError(e);
            }
            return;
        }

        const size_t n = _c.dialogue.size();
        // Set when a sentence is queued, not when it is taken out, so a sentence that several
        // others lead to is still explored once and loops in the dialogue do not keep the search
        // running.
        std::vector<bool> reached(n, false);
        std::vector<bool> broken(n, false); // has an error of its own: cannot be sent, or leads nowhere
        // A reached sentence cannot be built, or its search was cut short, so where it leads is unknown.
        bool unknownWays = false;
        std::vector<std::set<size_t>> edges(n);
        std::vector<bool> ends(n, false);
        std::deque<size_t> queue{0};
        reached[0] = true;
        while (!queue.empty())
        {
            size_t i = queue.front();
            queue.pop_front();
            std::string path = SentencePath(_c, i);
            SentenceExplorer::Outcome outcome =
                SentenceExplorer::Explore(_c.dialogue[i], _c.sourceFile, path);
            for (const ContentError& e : outcome.errors)
                AddError(e);
            if (!outcome.errors.empty())
                broken[i] = true;
            // There are no answers to follow from such a sentence, and the slot count further down
            // would have to build it again, so the rest of the round is skipped.
            if (!outcome.built)
            {
                unknownWays = true;
                continue;
            }
            if (!outcome.complete)
            {
                unknownWays = true;
                ends[i] = true; // an untried way may end the conversation
            }
            const auto& phrases = _c.dialogue[i].sentence;
            // Runs for reached sentences only, unlike the symbol check, which covers the whole
            // dialogue.
            for (size_t j = 0; j < phrases.size(); ++j)
                CheckSelections(phrases[j], {nullptr, &path, "sentence", j});
            if (const size_t slots = QELSentence(_c.dialogue[i]).GetSentencePhrases().size();
                slots > ContentLimits::MaxSlots)
            {
                Add(Severity::Error, path + ".sentence",
                    "the sentence needs " + std::to_string(slots) + " slots, more than the " +
                        std::to_string(ContentLimits::MaxSlots) +
                        " a screen shows: the game ends the conversation there");
                // Only marks the sentence for the ending check; its next indices are still
                // followed, so later sentences get checked too.
                broken[i] = true;
            }
            // Claimed only after a complete search without errors: an untried way might still send
            // the sentence, and an error already reported would explain why it cannot be sent.
            if (!outcome.sendable && outcome.complete && outcome.errors.empty())
            {
                Add(Severity::Error, path, "this sentence can never be sent: " + outcome.stuck.value_or(""));
                broken[i] = true;
            }
            else if (outcome.stuck && outcome.sendable)
                Add(Severity::Warning, path,
                    "this sentence can get stuck: " + *outcome.stuck +
                        "; the player cannot send it and has to go back");
            if (!outcome.complete)
                Add(Severity::Note, path,
                    "too many ways of answering this sentence to try them all: the checker stopped after " +
                        std::to_string(outcome.bound) +
                        " states (its bound for a sentence of this size), so what it reports of this "
                        "sentence "
                        "holds for the ways it tried");
            for (int32_t next : outcome.nexts)
            {
                if (next == -1)
                {
                    ends[i] = true;
                    continue;
                }
                // In a dialogue of 3 sentences, 0 to 2 are followed, while 3 or -2 is an error and
                // adds no edge.
                if (next < 0 || static_cast<size_t>(next) >= n)
                {
                    Add(Severity::Error, path + ".next",
                        "the index " + std::to_string(next) + " is outside the dialogue, whose " +
                            std::to_string(n) + " sentences are numbered from 0");
                    broken[i] = true;
                    continue;
                }
                auto target = static_cast<size_t>(next);
                // Recorded even when the target was reached before, because the ending check needs
                // the edges that lead back as well.
                edges[i].insert(target);
                if (!reached[target])
                {
                    reached[target] = true;
                    queue.push_back(target);
                }
            }
            // Looks at the content as written, since -1 among the explored results does not tell a
            // written -1 from a missing next.
            WarnOfMinusOne(_c.dialogue[i].next, path + ".next");
            if (_c.dialogue[i].next.IsObject() && !HasChoicePhrase(_c.dialogue[i]))
                Add(Severity::Warning, path + ".next",
                    "a next object chooses by the option picked in a choice phrase, but this sentence has "
                    "none: the conversation ends after it");
        }

        for (size_t i = 0; i < n; ++i)
        {
            // With unknown ways left, silence is the honest answer: if sentence 1 cannot be built,
            // sentence 2 may be reachable from it alone.
            if (!reached[i] && !unknownWays)
                Add(Severity::Warning, SentencePath(_c, i),
                    "no way through the dialogue reaches this sentence: it is never played");
        }
        CheckEnding(reached, broken, edges, ends);
    }

    // -1 is what the game's sentence holds for "no next sentence", so content written that way ends
    // the conversation as a missing next does; it reads like an index, though, and one off by one
    // elsewhere is an error, so the author hears of it.
    void WarnOfMinusOne(const NextValue& next, const std::string& path)
    {
        const std::string ends =
            ": -1 ends the conversation here, as a missing or null next does (leave it out to say so)";
        if (next.IsInteger() && next.AsInteger() == -1)
            Add(Severity::Warning, path, "the index -1 is no sentence" + ends);
        if (!next.IsObject())
            return;
        const std::shared_ptr<const JsonValue> object = next.AsObject();
        // The type is tested before the value is read, so null and other non-integer values are
        // passed over. An object {"yes": -1, "no": 2} gives one warning, for "yes".
        for (size_t k = 0; object && k < object->Size(); ++k)
            if (object->At(k).GetType() == JsonValue::Type::Int64 && object->At(k).AsInt64() == -1)
                Add(Severity::Warning, path,
                    "the index -1 for \"" + object->Name(k) + "\" is no sentence" + ends);
    }

    // A chosen phrase of a picker type ends the conversation, and the game then opens what it names.
    void CheckSelections(const Phrase& p, const PhrasePath& at)
    {
        // A null name set switches its lookup off. A phrase without a text counts as not found and
        // is shown with an empty name.
        const PhraseKind kind = PhraseKindOf(p.type);
        if (kind == PhraseKind::Conversation && _options.conversationNames &&
            !(p.text && _options.conversationNames->contains(*p.text)))
            Add(Severity::Error, at.Text() + ".text",
                "choosing this phrase of type \"Conversation\" plays the conversation named \"" +
                    p.text.value_or("") + "\", but convs.json has none of that name");
        if (kind == PhraseKind::Topic && _options.topicNames &&
            !(p.text && _options.topicNames->contains(*p.text)))
            Add(Severity::Error, at.Text() + ".text",
                "choosing this phrase of type \"Topic\" opens the topic named \"" + p.text.value_or("") +
                    "\", but topicsandconvs.json has none of that name");
        if (p.choices)
        {
            for (size_t k = 0; k < p.choices->size(); ++k)
                CheckSelections((*p.choices)[k], at.Child("choices", k));
        }
        if (p.multipleChoice)
        {
            for (size_t k = 0; k < p.multipleChoice->size(); ++k)
                CheckSelections((*p.multipleChoice)[k], at.Child("multipleChoice", k));
        }
    }

    // Looks at the sentence's own phrases and not at nested options; a phrase that has only
    // multipleChoice does not count.
    static bool HasChoicePhrase(const Sentence& s)
    {
        for (const Phrase& p : s.sentence)
        {
            if (p.choices)
                return true;
        }
        return false;
    }

    // A sentence from which no way leads to the end keeps the conversation going for ever, unless an
    // error already stops it there.
    void CheckEnding(const std::vector<bool>& reached, const std::vector<bool>& broken,
                     const std::vector<std::set<size_t>>& edges, const std::vector<bool>& ends)
    {
        const size_t n = reached.size();
        std::vector<bool> canEnd(ends);
        // Spreads the ability to end backwards along the edges until a pass changes nothing. For 0
        // to 1 to 2, where 2 ends, the first pass marks 1, the second marks 0 and the third stops
        // the loop.
        for (bool changed = true; changed;)
        {
            changed = false;
            for (size_t i = 0; i < n; ++i)
            {
                if (canEnd[i])
                    continue;
                for (size_t t : edges[i])
                {
                    if (canEnd[t])
                    {
                        canEnd[i] = true;
                        changed = true;
                        break;
                    }
                }
            }
        }
        std::optional<size_t> first;
        for (size_t i = 0; i < n; ++i)
        {
            if (!reached[i] || canEnd[i])
                continue;
            // One broken sentence among those that cannot end drops the warning altogether, even
            // if an earlier one was already noted. If 0 leads to 1 and 1 has only an index outside
            // the dialogue, the index error is the whole story.
            if (broken[i])
                return;
            if (!first)
                first = i;
        }
        // Reports only the lowest-numbered sentence, as the members of a loop would otherwise each
        // repeat the same finding.
        if (first)
            Add(Severity::Warning, SentencePath(_c, *first),
                "no way from this sentence leads to the end: the conversation loops without end");
    }

    // Refers to the object that _shared keeps alive.
    const Conversation& _c;
    std::shared_ptr<const Conversation> _shared;
    const ConversationChecker::Options& _options;
    CheckReport& _report;
    // Holds the ids of all vocabulary entries that have one; filled by CheckVocabulary and read by
    // CheckSymbols.
    std::unordered_set<std::string> _symbolIds;
};

} // namespace

// The match is case-sensitive and may fall anywhere in the URL: "a.png?size=2" passes, "a.PNG"
// does not. A missing URL counts as not fetched.
bool ConversationChecker::IsFetchedUrl(const std::optional<std::string>& url)
{
    return url && (url->find(".png") != std::string::npos || url->find(".svg") != std::string::npos);
}

void ConversationChecker::CheckPictureUrls(const Conversation& c, const std::optional<std::string>& name,
                                           CheckReport& report)
{
    for (const auto& [key, symbol] : c.vocabulary)
    {
        // Both a missing and an unsuitable URL end up here, so the message is chosen by whether
        // there is a URL at all.
        if (!IsFetchedUrl(symbol.symbolUri))
            report.Add(Severity::Warning, c.sourceFile, Prefix(c) + "vocabulary" + Member(key) + ".symbolUri",
                       name,
                       symbol.symbolUri
                           ? "the picture URL has neither \".png\" nor \".svg\", so the game never downloads "
                             "it and its "
                             "card shows only its text (a JPEG picture is kept when its URL names \".png\")"
                           : "the symbol has no symbolUri: its picture is never downloaded");
    }
}

void ConversationChecker::Check(const std::shared_ptr<const Conversation>& c, const Options& options,
                                CheckReport& report)
{
    Checker(c, options, report).Run();
}

} // namespace QEL
