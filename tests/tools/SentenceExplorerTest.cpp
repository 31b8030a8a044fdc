#include "check/SentenceExplorer.h"

#include "model/QELSentence.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <regex>

using namespace QEL;

namespace
{

// Options that agree in all but their text are one pick, so which one a message names is a choice.
std::string WithoutOptionText(const std::string& message)
{
    static const std::regex text("the chosen option \"[^\"]*\"");
    return std::regex_replace(message, text, "the chosen option \"...\"");
}

// The search it replaces, kept as the reference: every way is replayed from the start through the
// run-time sentence, which answers every question itself. Options that agree in everything but their
// text are one pick; the texts are unique, to find an option again in a fresh sentence.
class Replay
{
public:
    explicit Replay(const Sentence& s) : _content(s) {}

    // False when the sentence has too many ways for a test.
    bool Run()
    {
        std::vector<std::string> picks;
        Visit(picks);
        return _ways <= MaxWays;
    }

    std::set<std::string> errors;
    std::set<int32_t> nexts;
    bool stuck = false;
    bool sendable = false;
    bool built = true;

private:
    static constexpr size_t MaxWays = 3000;

    static std::string KeyOf(const IQELPhrase& option)
    {
        return option.GetPhraseType() + (option.IsCorrectChoice() ? "|correct|" : "|wrong|") +
               option.GetSymbol().value_or("\x01");
    }

    void Visit(std::vector<std::string>& picks)
    {
        if (++_ways > MaxWays)
            return;
        std::unique_ptr<QELSentence> s;
        try
        {
            s = std::make_unique<QELSentence>(_content, "f.json", "[0]");
        }
        catch (const ContentError& e)
        {
            errors.insert(WithoutOptionText(e.what()));
            built = false;
            return;
        }
        for (const std::string& text : picks)
        {
            PhrasePtr item = s->GetCurrentPhrase();
            PhrasePtr pick = item;
            for (const PhrasePtr& option : item->GetChoices())
            {
                if (option->GetText() == text)
                    pick = option;
            }
            try
            {
                if (!s->SelectPhrase(pick))
                {
                    stuck = true;
                    return;
                }
            }
            catch (const ContentError& e)
            {
                errors.insert(WithoutOptionText(e.what()));
                return;
            }
        }
        if (s->CanSwitchTurn())
        {
            sendable = true;
            nexts.insert(s->GetNext());
            return;
        }
        PhrasePtr item = s->GetCurrentPhrase();
        if (!item || s->Finished())
        {
            stuck = true;
            return;
        }
        std::map<std::string, std::string> moves; // key to the text of one option of that key
        if (!item->IsChoice() && !item->IsMultipleChoice())
            moves[""] = item->GetText().value_or("");
        for (const PhrasePtr& option : item->GetChoices())
            moves.emplace(KeyOf(*option), option->GetText().value_or(""));
        if (moves.empty())
            stuck = true;
        for (const auto& [key, text] : moves)
        {
            picks.push_back(text);
            Visit(picks);
            picks.pop_back();
        }
    }

    const Sentence& _content;
    size_t _ways = 0;
};

// Small sentences of every kind of phrase, with few symbols so that options often agree and a `next`
// object often misses one.
class Generator
{
public:
    explicit Generator(uint32_t seed) : _gen(seed) {}

    Sentence Make()
    {
        Sentence s;
        int phrases = Pick(5);
        for (int i = 0; i < phrases; ++i)
        {
            Phrase p = Plain();
            int kind = Pick(10);
            if (kind >= 4)
            {
                p = Phrase();
                size_t count = Pick(10) == 0 ? 9 + Pick(2) : Pick(5);
                std::vector<Phrase> options;
                for (size_t k = 0; k < count; ++k)
                    options.push_back(Plain());
                if (kind <= 6 || kind == 9)
                    p.choices = options;
                if (kind >= 7)
                    p.multipleChoice = options;
            }
            s.sentence.push_back(std::move(p));
        }
        int next = Pick(20);
        if (next == 0)
            s.next = NextValue::Other("a string");
        else if (next < 7)
            s.next = NextValue::Integer(Pick(4));
        else if (next < 14)
        {
            JsonValue object = JsonValue::Object();
            for (const char* symbol : {"a", "b", "c"})
            {
                if (Pick(4) != 0)
                    object.AddMember(symbol,
                                     Pick(8) == 0 ? JsonValue::String("x") : JsonValue::Int64(Pick(4)));
            }
            s.next = NextValue::Object(std::make_shared<const JsonValue>(std::move(object)));
        }
        if (Pick(3) == 0)
            s.opinion = true;
        return s;
    }

private:
    int Pick(int n) { return static_cast<int>(_gen() % static_cast<uint32_t>(n)); }

    Phrase Plain()
    {
        Phrase p;
        p.text = "t" + std::to_string(_texts++);
        int symbol = Pick(10);
        if (symbol < 9)
            p.symbolId = std::string(1, static_cast<char>('a' + symbol % 3));
        if (Pick(3) == 0)
            p.correct = true;
        int type = Pick(10);
        if (type == 0)
            p.type = "Conversation";
        else if (type == 1)
            p.type = "Topic";
        return p;
    }

    std::mt19937 _gen;
    int _texts = 0;
};

TEST(SentenceExplorer, AgreesWithReplayingEveryWayThroughTheSentence)
{
    Generator generator(20261224);
    int compared = 0;
    for (int n = 0; n < 400; ++n)
    {
        Sentence s = generator.Make();
        Replay replay(s);
        if (!replay.Run())
            continue;
        ++compared;
        SentenceExplorer::Outcome outcome = SentenceExplorer::Explore(s, "f.json", "[0]");
        std::set<std::string> errors;
        for (const ContentError& e : outcome.errors)
            errors.insert(WithoutOptionText(e.what()));
        SCOPED_TRACE("sentence " + std::to_string(n));
        EXPECT_TRUE(outcome.complete);
        EXPECT_EQ(outcome.built, replay.built);
        EXPECT_EQ(errors, replay.errors);
        if (!replay.built)
            continue;
        EXPECT_EQ(outcome.sendable, replay.sendable);
        EXPECT_EQ(outcome.nexts, replay.nexts);
        EXPECT_EQ(outcome.stuck.has_value(), replay.stuck);
    }
    EXPECT_GT(compared, 350);
}

Phrase Card(const std::string& text, bool correct = false)
{
    Phrase p;
    p.text = text;
    p.symbolId = text;
    if (correct)
        p.correct = true;
    return p;
}

TEST(SentenceExplorer, StopsAtItsBoundAndSaysSo)
{
    // Thirty multiple-choice phrases, each answered in one to three picks: the ways multiply.
    Sentence s;
    for (int i = 0; i < 30; ++i)
    {
        Phrase p;
        p.multipleChoice = std::vector<Phrase>{Card("x"), Card("y"), Card("z", true)};
        s.sentence.push_back(p);
    }
    SentenceExplorer::Outcome cut = SentenceExplorer::Explore(s, "f.json", "[0]", 50);
    EXPECT_FALSE(cut.complete);
    EXPECT_EQ(cut.bound, 50u);

    SentenceExplorer::Outcome whole = SentenceExplorer::Explore(s, "f.json", "[0]");
    EXPECT_TRUE(whole.complete);
    EXPECT_TRUE(whole.sendable);
    EXPECT_EQ(whole.bound, SentenceExplorer::StateBound(s));
}

TEST(SentenceExplorer, OffersOnlyTheFirstEightOptionsUntilOneIsPicked)
{
    // The ninth option of a choice phrase is never on offer; a multiple-choice phrase brings it in
    // after a wrong pick.
    std::vector<Phrase> options;
    for (int i = 0; i < 8; ++i)
        options.push_back(Card("a"));
    options.push_back(Card("z"));
    options.back().type = "Topic";

    JsonValue object = JsonValue::Object();
    object.AddMember("a", JsonValue::Int64(1));
    Sentence choice;
    choice.sentence.emplace_back().choices = options;
    choice.next = NextValue::Object(std::make_shared<const JsonValue>(std::move(object)));
    SentenceExplorer::Outcome outcome = SentenceExplorer::Explore(choice, "f.json", "[0]");
    EXPECT_TRUE(outcome.errors.empty()); // "z" would have no member
    EXPECT_EQ(outcome.nexts, std::set<int32_t>{1});

    // Two plain phrases after it leave room for the wrong picks that the multiple choice takes.
    Sentence multiple;
    multiple.sentence.emplace_back().multipleChoice = options;
    multiple.sentence.push_back(Card("b"));
    multiple.next = NextValue::Integer(2);
    outcome = SentenceExplorer::Explore(multiple, "f.json", "[0]");
    EXPECT_EQ(outcome.nexts, (std::set<int32_t>{-1, 2})); // the "Topic" card ends the conversation
}

} // namespace
