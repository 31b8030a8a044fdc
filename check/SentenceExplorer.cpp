#include "check/SentenceExplorer.h"

#include "model/PhraseKind.h"
#include "model/QELPhrase.h"
#include "model/QELSentence.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace QEL
{
namespace
{

constexpr size_t Offered = QELPhrase::MaxOfferedChoices;

bool IsPickerType(const std::optional<std::string>& type)
{
    return PhraseKindOf(type) != PhraseKind::Plain;
}

std::string LabelOf(const Phrase& p)
{
    if (p.text && !p.text->empty())
        return "\"" + *p.text + "\"";
    if (p.symbolId)
        return "the card \"" + *p.symbolId + "\"";
    return "a card without text";
}

// Options that a pick cannot tell apart: for a choice phrase the chosen option decides the next
// sentence through its symbol id; for a multiple-choice phrase only correctness and a picker type count.
std::string KeyOf(bool choice, const Phrase& option)
{
    std::string key = IsPickerType(option.type) ? std::string(*option.type) : "";
    key += option.correct.value_or(false) ? "|correct" : "|wrong";
    if (choice)
        key += option.symbolId ? "|=" + *option.symbolId : "|absent";
    return key;
}

// One option of a phrase, as the search tells it apart from the others.
struct Option
{
    const Phrase* phrase = nullptr;
    uint32_t key = 0;   // rank of its key among the phrase's keys; the order in which picks are tried
    uint32_t label = 0; // rank of its label among the phrase's labels; the smallest names a pick
    bool correct = false;
    bool picker = false; // of type "Conversation" or "Topic": ends the conversation when chosen
};

// What the sentence's rules look at in one phrase.
struct PhraseRules
{
    const Phrase* phrase = nullptr;
    bool choice = false;         // a `next` object looks up its first pick
    bool multiple = false;       // stays current after a wrong pick while options are left
    std::vector<Option> options; // choices, then multipleChoice, in content order

    bool Plain() const { return !choice && !multiple; }
};

template <typename T> std::vector<uint32_t> Ranks(const std::vector<T>& values)
{
    std::vector<T> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<uint32_t> ranks;
    ranks.reserve(values.size());
    for (const T& v : values)
        ranks.push_back(
            static_cast<uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin()));
    return ranks;
}

PhraseRules RulesOf(const Phrase& p)
{
    PhraseRules rules;
    rules.phrase = &p;
    rules.choice = p.choices.has_value();
    rules.multiple = p.multipleChoice.has_value();
    for (const auto* list : {&p.choices, &p.multipleChoice})
    {
        if (!*list)
            continue;
        for (const Phrase& option : **list)
            rules.options.push_back(
                {&option, 0, 0, option.correct.value_or(false), IsPickerType(option.type)});
    }
    if (rules.options.size() < 2)
        return rules;
    std::vector<std::string> keys;
    for (const Option& option : rules.options)
        keys.push_back(KeyOf(rules.choice, *option.phrase));
    std::vector<uint32_t> keyRanks = Ranks(keys);
    for (size_t i = 0; i < rules.options.size(); ++i)
        rules.options[i].key = keyRanks[i];
    // Labels tell apart only options of one kind.
    if (*std::max_element(keyRanks.begin(), keyRanks.end()) + 1 == keyRanks.size())
        return rules;
    std::vector<std::string> labels;
    for (const Option& option : rules.options)
        labels.push_back(LabelOf(*option.phrase));
    std::vector<uint32_t> labelRanks = Ranks(labels);
    for (size_t i = 0; i < rules.options.size(); ++i)
        rules.options[i].label = labelRanks[i];
    return rules;
}

// At most the options that GetChoices offers, without a heap allocation per state.
struct OptionList
{
    std::array<uint32_t, Offered> items{};
    uint32_t size = 0;

    void Add(uint32_t item) { items[size++] = item; }
    const uint32_t* begin() const { return items.data(); }
    const uint32_t* end() const { return items.data() + size; }
    bool Empty() const { return size == 0; }
    bool operator==(const OptionList&) const = default;
};

// Where the player is in the sentence. Every pick fills one slot, so all the states of one round of
// the search have filled the same number of slots.
struct State
{
    uint32_t phrase = 0; // the current phrase; the number of phrases once all are answered
    uint32_t picks = 0;  // picks taken on the current phrase
    int32_t next = -1;   // what GetNext() gives now
    int32_t way = -1;    // the last step of the first way found here, in Search::_steps; -1: no step
    // The current phrase's options on offer, once it has a pick (before, its first ones in content
    // order): the first options of the list less those picked, as GetChoices takes them.
    OptionList window;
};

// What tells two states of one round apart: the options on offer only by their kinds, sorted.
struct StateKey
{
    uint32_t phrase = 0;
    uint32_t picks = 0;
    int32_t next = -1;
    OptionList kinds;

    bool operator==(const StateKey&) const = default;
};

struct StateKeyHash
{
    size_t operator()(const StateKey& k) const
    {
        uint64_t h = 0xcbf29ce484222325ull;
        auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
        mix(k.phrase);
        mix(k.picks);
        mix(static_cast<uint32_t>(k.next));
        for (uint32_t kind : k.kinds)
            mix(kind);
        return static_cast<size_t>(h);
    }
};

class Search
{
public:
    Search(const Sentence& s, const std::string& file, const std::string& path, size_t bound)
        : _content(s), _file(file), _path(path), _bound(bound)
    {
        _outcome.bound = bound;
    }

    SentenceExplorer::Outcome Run()
    {
        std::vector<State> round(1);
        try
        {
            round[0].next = QELSentence(Probe(), _file, _path).GetNext();
        }
        catch (const ContentError& e)
        {
            AddError(e);
            _outcome.built = false;
            return std::move(_outcome);
        }
        LayOut();

        std::vector<State> following;
        for (size_t filled = 0; !round.empty(); ++filled)
        {
            following.clear();
            _known.clear();
            for (const State& state : round)
            {
                if (++_visited > _bound)
                {
                    _outcome.complete = false;
                    return std::move(_outcome);
                }
                Expand(state, filled, following);
            }
            std::swap(round, following);
            Forget(round);
        }
        return std::move(_outcome);
    }

private:
    struct Step
    {
        int32_t before; // the step that led here; -1 at the start
        const Phrase* pick;
    };

    // A sentence with this one's `next` and `opinion` and a choice phrase without options: the run-time
    // sentence rejects the same `next` as this one, and looks a chosen option up as it would.
    Sentence Probe() const
    {
        Sentence probe;
        probe.next = _content.next;
        probe.opinion = _content.opinion;
        PhraseVector& choices = probe.sentence.emplace_back().choices.emplace();
        // The sentence's options only name themselves in the message of a failed lookup.
        for (const Phrase& phrase : _content.sentence)
            for (const Phrase& option : phrase.choices.value_or(std::vector<Phrase>{}))
                choices.push_back(option);
        return probe;
    }

    // The slot list and the count that CanSwitchTurn compares it with, as the run-time sentence builds
    // them.
    void LayOut()
    {
        _opinion = _content.opinion.value_or(false);
        _nextObject = _content.next.IsObject();
        for (const Phrase& p : _content.sentence)
        {
            if (!p.multipleChoice || p.choices)
            {
                _slots += 1;
                _expected += 1;
                continue;
            }
            _hasMultipleChoices = true;
            _expected += 3;
            _slots += _opinion ? 1 : (std::min(p.multipleChoice->size(), Offered) >= 3 ? 3 : 2);
        }
    }

    // The rules of the phrases that the search is at, made when it gets there: a long sentence is not
    // held twice.
    const PhraseRules& RulesAt(uint32_t phrase)
    {
        auto it = _rules.find(phrase);
        if (it == _rules.end())
            it = _rules.emplace(phrase, RulesOf(_content.sentence[phrase])).first;
        return it->second;
    }

    // The search never goes back to a phrase before those of its current round.
    void Forget(const std::vector<State>& round)
    {
        uint32_t first = static_cast<uint32_t>(_content.sentence.size());
        for (const State& state : round)
            first = std::min(first, state.phrase);
        _rules.erase(_rules.begin(), _rules.lower_bound(first));
    }

    bool CanSwitchTurn(size_t filled) const
    {
        return _hasMultipleChoices ? filled + 2 >= _expected : filled == _expected;
    }

    void Expand(const State& state, size_t filled, std::vector<State>& following)
    {
        if (CanSwitchTurn(filled))
        {
            _outcome.sendable = true;
            _outcome.nexts.insert(state.next);
            return;
        }
        if (state.phrase == _content.sentence.size() && state.phrase > 0)
        {
            // Every phrase is answered: the run-time sentence lets it pass however few slots it filled.
            _outcome.sendable = true;
            _outcome.nexts.insert(state.next);
            return;
        }
        const PhraseRules& rules = RulesAt(state.phrase);
        auto where = [&] { return "sentence[" + std::to_string(state.phrase) + "]"; };
        if (rules.Plain())
        {
            if (filled >= _slots)
            {
                Stuck(state.way, "the card for " + where() + " finds no free slot");
                return;
            }
            State after;
            after.phrase = state.phrase + 1;
            after.next = IsPickerType(rules.phrase->type) ? -1 : state.next;
            Add(std::move(after), state.way, rules.phrase, following);
            return;
        }

        OptionList window = state.window;
        if (state.picks == 0)
        {
            for (uint32_t i = 0; i < std::min(rules.options.size(), Offered); ++i)
                window.Add(i);
        }
        if (window.Empty())
        {
            Stuck(state.way, "the phrase " + where() + " has no options left to pick");
            return;
        }
        if (filled >= _slots)
        {
            Stuck(state.way, "the card for " + where() + " finds no free slot");
            return;
        }
        for (uint32_t o : Moves(rules, window))
        {
            const Option& option = rules.options[o];
            State after;
            after.next = option.picker ? -1 : state.next;
            if (rules.choice && _nextObject)
            {
                // The sentence looks up the phrase's first pick after every pick, so only the first
                // one can change the next sentence, or fail to.
                if (state.picks == 0)
                {
                    std::optional<int32_t> next = NextAfter(*option.phrase);
                    if (!next)
                        continue;
                    after.next = *next;
                }
                else
                    after.next = state.next;
            }
            size_t left = rules.options.size() - state.picks - 1;
            bool staysCurrent = rules.multiple && left > 0 && !option.correct && !_opinion;
            if (staysCurrent)
            {
                after.phrase = state.phrase;
                after.picks = state.picks + 1;
                for (uint32_t w : window)
                {
                    if (w != o)
                        after.window.Add(w);
                }
                if (Offered + state.picks < rules.options.size())
                    after.window.Add(static_cast<uint32_t>(Offered + state.picks));
            }
            else
                after.phrase = state.phrase + 1;
            Add(std::move(after), state.way, option.phrase, following);
        }
    }

    // One pick per kind of option on offer, in the order of the kinds, each named by the smallest label
    // of its kind: the same picks and names whatever order GetChoices gives.
    static OptionList Moves(const PhraseRules& rules, const OptionList& window)
    {
        OptionList moves;
        for (uint32_t o : window)
        {
            const Option& option = rules.options[o];
            auto same = std::find_if(moves.items.begin(), moves.items.begin() + moves.size,
                                     [&](uint32_t m) { return rules.options[m].key == option.key; });
            if (same == moves.items.begin() + moves.size)
                moves.Add(o);
            else if (option.label < rules.options[*same].label)
                *same = o;
        }
        std::sort(moves.items.begin(), moves.items.begin() + moves.size,
                  [&](uint32_t a, uint32_t b) { return rules.options[a].key < rules.options[b].key; });
        return moves;
    }

    // Keeps the first way to each state of the next round; a later way to the same state has the same
    // future.
    void Add(State&& after, int32_t before, const Phrase* pick, std::vector<State>& following)
    {
        StateKey key{after.phrase, after.picks, after.next, {}};
        if (!after.window.Empty())
        {
            const PhraseRules& rules = RulesAt(after.phrase);
            for (uint32_t w : after.window)
                key.kinds.Add(rules.options[w].key);
            std::sort(key.kinds.items.begin(), key.kinds.items.begin() + key.kinds.size);
        }
        if (!_known.try_emplace(key, following.size()).second)
            return;
        _steps.push_back({before, pick});
        after.way = static_cast<int32_t>(_steps.size() - 1);
        following.push_back(std::move(after));
    }

    // The next sentence once `option` is the first pick of a choice phrase, as the run-time sentence
    // looks it up in the `next` object; nothing when that fails (the error is recorded).
    std::optional<int32_t> NextAfter(const Phrase& option)
    {
        std::pair<bool, std::string> id{option.symbolId.has_value(),
                                        option.symbolId.value_or(option.text.value_or(""))};
        auto known = _lookups.find(id);
        if (known != _lookups.end())
            return known->second;
        std::optional<int32_t> next;
        try
        {
            QELSentence probe(Probe(), _file, _path);
            Phrase chosen;
            chosen.text = option.text;
            chosen.symbolId = option.symbolId;
            chosen.type = option.type;
            chosen.correct = option.correct;
            probe.SelectPhrase(std::make_shared<QELPhrase>(chosen, true, false));
            next = probe.GetNext();
        }
        catch (const ContentError& e)
        {
            AddError(e);
        }
        _lookups.emplace(std::move(id), next);
        return next;
    }

    void AddError(const ContentError& e)
    {
        for (const ContentError& known : _outcome.errors)
        {
            if (std::string(known.what()) == e.what())
                return;
        }
        _outcome.errors.push_back(e);
    }

    void Stuck(int32_t way, const std::string& reason)
    {
        if (!_outcome.stuck)
            _outcome.stuck = Describe(way, reason);
    }

    // A long way is named by its first and last picks.
    std::string Describe(int32_t way, const std::string& reason) const
    {
        std::vector<const Phrase*> picks;
        for (int32_t at = way; at >= 0; at = _steps[static_cast<size_t>(at)].before)
            picks.push_back(_steps[static_cast<size_t>(at)].pick);
        if (picks.empty())
            return reason;
        std::reverse(picks.begin(), picks.end());
        constexpr size_t Shown = 8;
        std::string text = "after ";
        for (size_t i = 0; i < picks.size(); ++i)
        {
            text += i == 0 ? "" : ", ";
            if (picks.size() > 3 * Shown && i == Shown)
            {
                text += std::to_string(picks.size() - 2 * Shown) + " more cards";
                i = picks.size() - Shown - 1;
                continue;
            }
            text += LabelOf(*picks[i]);
        }
        return text + ", " + reason;
    }

    const Sentence& _content;
    const std::string& _file;
    const std::string& _path;
    const size_t _bound;
    SentenceExplorer::Outcome _outcome;
    std::map<uint32_t, PhraseRules> _rules; // by phrase index, for the phrases of the current round
    size_t _slots = 0;                      // entries of the slot list
    size_t _expected = 0;                   // accepted phrases that the sentence expects
    bool _hasMultipleChoices = false;
    bool _opinion = false;
    bool _nextObject = false;
    size_t _visited = 0;
    std::vector<Step> _steps;                                  // the ways found, as a tree
    std::unordered_map<StateKey, size_t, StateKeyHash> _known; // state of the next round to its index
    std::map<std::pair<bool, std::string>, std::optional<int32_t>> _lookups; // by symbol id, or by text
};

} // namespace

size_t SentenceExplorer::StateBound(const Sentence& s)
{
    size_t elements = s.sentence.size();
    for (const Phrase& p : s.sentence)
        elements += (p.choices ? p.choices->size() : 0) + (p.multipleChoice ? p.multipleChoice->size() : 0);
    return BaseStates + StatesPerPhrase * elements;
}

SentenceExplorer::Outcome SentenceExplorer::Explore(const Sentence& s, const std::string& file,
                                                    const std::string& path)
{
    return Explore(s, file, path, StateBound(s));
}

SentenceExplorer::Outcome SentenceExplorer::Explore(const Sentence& s, const std::string& file,
                                                    const std::string& path, size_t bound)
{
    return Search(s, file, path, bound).Run();
}

} // namespace QEL
