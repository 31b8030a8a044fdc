/*
 * Walks depth first through the picks that one content sentence allows and records which ways can
 * be sent, what comes next after them and how a way gets stuck. A position in the walk is just a
 * list of picks: Search::Visit builds a new sentence, replays the list on it, then either records
 * an end or calls itself with the list made one pick longer. Options with the same key are tried
 * once, which keeps the number of ways down. All calls share one Outcome, and reaching the limit
 * on ways ends the whole walk.
 */
#include "tools/SentenceExplorer.h"

#include "model/QELSentence.h"

#include <algorithm>
#include <memory>

namespace QEL
{
namespace
{

// One pick: the class of the option taken (empty for a plain phrase's own card).
struct Pick
{
    // Finds the option again on each newly built sentence; the label serves only the messages.
    std::string key;
    std::string label;
};

bool IsPickerType(const std::string& type)
{
    return type == "Conversation" || type == "Topic";
}

// Options that a pick cannot tell apart: for a choice phrase the chosen option decides the next
// sentence through its symbol id; for a multiple-choice phrase only correctness and a picker type count.
std::string KeyOf(const IQELPhrase& item, const IQELPhrase& option)
{
    std::string type = option.GetPhraseType();
    std::string key = IsPickerType(type) ? type : "";
    // Something is added in either case, so an option's key is never empty and the empty key stays
    // free for a plain phrase.
    key += option.IsCorrectChoice() ? "|correct" : "|wrong";
    if (item.IsChoice())
    {
        const std::optional<std::string>& symbol = option.GetSymbol();
        // The "=" keeps a symbol that happens to be called "absent" apart from a missing one. A
        // correct option with the symbol dog and no picker type gets "|correct|=dog".
        key += symbol ? "|=" + *symbol : "|absent";
    }
    return key;
}

std::string LabelOf(const IQELPhrase& p)
{
    if (p.GetText() && !p.GetText()->empty())
        return "\"" + *p.GetText() + "\"";
    if (p.GetSymbol())
        return "the card \"" + *p.GetSymbol() + "\"";
    return "a card without text";
}

std::string Describe(const std::vector<Pick>& picks, const std::string& reason)
{
    if (picks.empty())
        return reason;
    std::string text = "after ";
    for (size_t i = 0; i < picks.size(); ++i)
        text += (i == 0 ? "" : ", ") + picks[i].label;
    return text + ", " + reason;
}

size_t IndexOf(const IQELSentence& s, const PhrasePtr& p)
{
    // A phrase that is not in the list gives the list's size.
    const auto& phrases = s.GetPhrases();
    return static_cast<size_t>(std::find(phrases.begin(), phrases.end(), p) - phrases.begin());
}

class Search
{
public:
    Search(const Sentence& s, const std::string& file, const std::string& path)
        : _content(s), _file(file), _path(path)
    {
    }

    SentenceExplorer::Outcome Run()
    {
        std::vector<Pick> picks;
        Visit(picks);
        // Moves the result out, so a Search is good for one Run.
        return std::move(_outcome);
    }

private:
    void AddError(const ContentError& e)
    {
        // Replaying meets the same problem on many ways, so errors with the same message are kept
        // once.
        for (const ContentError& known : _outcome.errors)
        {
            if (std::string(known.what()) == e.what())
                return;
        }
        _outcome.errors.push_back(e);
    }

    void Stuck(const std::vector<Pick>& picks, const std::string& reason)
    {
        // Only the first stuck way is kept; one example is enough for a message.
        if (!_outcome.stuck)
            _outcome.stuck = Describe(picks, reason);
    }

    static PhrasePtr Find(const IQELSentence& s, const std::string& key)
    {
        PhrasePtr item = s.GetCurrentPhrase();
        if (!item)
            return nullptr;
        if (key.empty())
            return item;
        // The first option with the key stands for all that share it.
        for (const PhrasePtr& option : item->GetChoices())
        {
            if (KeyOf(*item, *option) == key)
                return option;
        }
        return nullptr;
    }

    // Builds the sentence afresh and takes `picks` in order: the run-time sentence cannot be copied,
    // and replaying is cheap next to what a real conversation holds.
    void Visit(std::vector<Pick>& picks)
    {
        // Counts each call, so the shorter lists on the way to an end count as well as the ends
        // themselves.
        if (++_ways > SentenceExplorer::MaxWays)
        {
            _outcome.complete = false;
            return;
        }
        std::unique_ptr<QELSentence> s;
        try
        {
            s = std::make_unique<QELSentence>(_content, _file, _path);
        }
        catch (const ContentError& e)
        {
            AddError(e);
            _outcome.built = false;
            return;
        }
        for (size_t i = 0; i < picks.size(); ++i)
        {
            // Taken before the pick, because the pick may move the sentence on to another phrase.
            std::string where = WhereOf(*s);
            PhrasePtr option = Find(*s, picks[i].key);
            if (!option)
                return; // cannot happen: the same pick was offered on an equal sentence
            bool taken = false;
            try
            {
                taken = s->SelectPhrase(option);
            }
            catch (const ContentError& e)
            {
                // Ends this way only; the caller goes on with its other moves.
                AddError(e);
                return;
            }
            if (!taken)
            {
                // Names only the picks that were placed: if the third one (i = 2) finds no slot,
                // the message lists the first two.
                Stuck(std::vector<Pick>(picks.begin(), picks.begin() + static_cast<long>(i)),
                      "the card for " + where + " finds no free slot");
                return;
            }
        }

        // Asked before looking for a further phrase, so a way ends as soon as the sentence can be
        // sent.
        if (s->CanSwitchTurn())
        {
            _outcome.sendable = true;
            _outcome.nexts.insert(s->GetNext());
            return;
        }
        PhrasePtr item = s->GetCurrentPhrase();
        if (!item || s->Finished())
        {
            Stuck(picks, "every phrase is answered, yet too few slots are filled to send the sentence");
            return;
        }

        std::vector<Pick> moves;
        // The empty key makes Find return the phrase itself.
        if (!item->IsChoice() && !item->IsMultipleChoice())
            moves.push_back({"", LabelOf(*item)});
        else
        {
            for (const PhrasePtr& option : item->GetChoices())
            {
                std::string key = KeyOf(*item, *option);
                std::string label = LabelOf(*option);
                auto same =
                    std::find_if(moves.begin(), moves.end(), [&](const Pick& m) { return m.key == key; });
                if (same == moves.end())
                    moves.push_back({key, label});
                else
                    same->label = std::min(same->label, label); // the same label whatever the shuffle
            }
            // GetChoices shuffles; a fixed order keeps the messages the same from run to run.
            std::sort(moves.begin(), moves.end(), [](const Pick& a, const Pick& b) { return a.key < b.key; });
        }
        if (moves.empty())
        {
            Stuck(picks, "the phrase " + WhereOf(*s) + " has no options left to pick");
            return;
        }
        for (const Pick& move : moves)
        {
            // All calls share this one list, so each pick must be taken off again before the next
            // move is tried.
            picks.push_back(move);
            Visit(picks);
            picks.pop_back();
            // Once the limit is reached, each level returns here and no further sentence is built.
            if (!_outcome.complete)
                return;
        }
    }

    static std::string WhereOf(const IQELSentence& s)
    {
        return "sentence[" + std::to_string(IndexOf(s, s.GetCurrentPhrase())) + "]";
    }

    // These are references, so what the constructor was given must outlive the Search. Explore
    // uses it within a single statement, so its own arguments last long enough.
    const Sentence& _content;
    const std::string& _file;
    const std::string& _path;
    SentenceExplorer::Outcome _outcome;
    size_t _ways = 0;
};

} // namespace

SentenceExplorer::Outcome SentenceExplorer::Explore(const Sentence& s, const std::string& file,
                                                    const std::string& path)
{
    return Search(s, file, path).Run();
}

} // namespace QEL
