/*
 * Checks a single phrase apart from any sentence: which options it offers, what it accepts, and
 * what a pick changes in it and in the phrase picked. Phrases are built from small JSON objects or
 * directly from a text and a symbol. GetChoices shuffles on each call, so the tests compare
 * options as sets or by text, or seed the shared random generator first. Select moves an option
 * from those on offer to the accepted ones, which later calls then reflect.
 */
#include "model/QELPhrase.h"

#include "ModelFixtures.h"

#include "model/ContentError.h"
#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace QEL;
using QEL::Fixtures::PhraseFrom;
using QEL::Fixtures::Plain;

namespace
{

// The two false arguments build the phrase as no one's option, neither of a choice nor of a
// multiple choice.
PhrasePtr Build(const std::string& json)
{
    return std::make_shared<QELPhrase>(PhraseFrom(json), false, false);
}

// Options("choices", 2) gives
// {"choices":[{"text":"o0","symbolId":"o0"},{"text":"o1","symbolId":"o1"}]}. Text and symbolId are
// the same, and no option is marked correct.
std::string Options(const std::string& list, int count)
{
    std::string json;
    for (int i = 0; i < count; ++i)
        json += (i ? "," : "") + std::string(R"({"text":"o)") + std::to_string(i) + R"(","symbolId":"o)" +
                std::to_string(i) + "\"}";
    return "{\"" + list + "\":[" + json + "]}";
}

} // namespace

TEST(QELPhraseTest, OnlyAPresentTrueIsCorrect)
{
    EXPECT_FALSE(Build(R"({"text":"a"})")->IsCorrectChoice());
    EXPECT_FALSE(Build(R"({"text":"a","correct":null})")->IsCorrectChoice());
    EXPECT_FALSE(Build(R"({"text":"a","correct":false})")->IsCorrectChoice());
    EXPECT_TRUE(Build(R"({"text":"a","correct":true})")->IsCorrectChoice());
}

TEST(QELPhraseTest, BuildsChoiceOptionsBeforeMultipleChoiceOptions)
{
    auto p = Build(R"({"choices":[{"text":"c1"},{"text":"c2"}],
                       "multipleChoice":[{"text":"m1"},{"text":"m2"},{"text":"m3"}]})");
    EXPECT_TRUE(p->IsChoice());
    EXPECT_TRUE(p->IsMultipleChoice());
    EXPECT_FALSE(p->IsChoiceOption() || p->IsMultipleChoiceOption());

    Platform::Random::SeedAll(1);
    // The options come back shuffled, so they are found again by text and not by position.
    std::map<std::string, PhrasePtr> byText;
    for (const PhrasePtr& o : p->GetChoices())
        byText[*o->GetText()] = o;
    // Must stop the test on failure: the lookups below would insert a null pointer for a missing
    // text and then call through it.
    ASSERT_EQ(byText.size(), 5u);
    for (const char* c : {"c1", "c2"})
        EXPECT_TRUE(byText[c]->IsChoiceOption() && !byText[c]->IsMultipleChoiceOption()) << c;
    for (const char* m : {"m1", "m2", "m3"})
        EXPECT_TRUE(byText[m]->IsMultipleChoiceOption() && !byText[m]->IsChoiceOption()) << m;

    // A list that is present but empty still makes the phrase a choice.
    auto empty = Build(R"({"choices":[]})");
    EXPECT_TRUE(empty->IsChoice());
    EXPECT_TRUE(empty->GetChoices().empty());
}

TEST(QELPhraseTest, OffersAtMostTheFirstEightOptionsInAFreshOrderEachCall)
{
    auto p = Build(Options("choices", 10));
    std::set<std::vector<std::string>> orders;
    for (int call = 0; call < 20; ++call)
    {
        std::vector<std::string> order;
        for (const PhrasePtr& o : p->GetChoices())
            order.push_back(*o->GetText());
        ASSERT_EQ(order.size(), 8u);
        // The cut to eight comes before the shuffle. If it came after, o8 or o9 would turn up in
        // some of the calls.
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()),
                  (std::set<std::string>{"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7"}));
        orders.insert(order);
    }
    // Eight options have 40320 orders, so 20 real shuffles hardly ever repeat one, while a fixed
    // order would leave a single entry.
    EXPECT_GT(orders.size(), 10u) << "every call shuffles anew";

    // A fixed seed replays the same orders.
    auto replay = [&] {
        // Reseeding before each replay is what makes the two runs equal, since every GetChoices
        // call moves the generator on.
        Platform::Random::SeedAll(42);
        std::vector<std::string> order;
        for (int call = 0; call < 3; ++call)
            for (const PhrasePtr& o : p->GetChoices())
                order.push_back(*o->GetText());
        return order;
    };
    EXPECT_EQ(replay(), replay());
    // The orders themselves are pinned: a seed replays them with every standard library.
    Platform::Random::SeedAll(7);
    // A change to the shuffle, or one more random draw before it, alters this list even when the
    // result is still a fair shuffle.
    std::vector<std::string> pinned;
    for (const PhrasePtr& o : p->GetChoices())
        pinned.push_back(*o->GetText());
    EXPECT_EQ(pinned, (std::vector<std::string>{"o4", "o5", "o6", "o2", "o3", "o0", "o7", "o1"}));
}

TEST(QELPhraseTest, ChoosingAnOptionOfAChoicePhrase)
{
    auto parent = Build(Options("choices", 3));
    PhrasePtr option = parent->GetChoices().front();

    EXPECT_TRUE(parent->Select(option));
    EXPECT_TRUE(option->IsSelected());
    EXPECT_TRUE(parent->IsSelected());
    EXPECT_EQ(parent->GetSelectedChoices(), std::vector<PhrasePtr>{option});
    // The picked option is no longer on offer, so two of three remain. HasMoreChoice is false all
    // the same, because a choice phrase is done after one pick.
    EXPECT_EQ(parent->GetChoices().size(), 2u);
    for (const PhrasePtr& left : parent->GetChoices())
        EXPECT_NE(left, option);
    EXPECT_FALSE(parent->HasMoreChoice());

    // Any phrase is accepted, even one that is not an option.
    auto stranger = Plain("x", "x");
    EXPECT_TRUE(parent->Select(stranger));
    EXPECT_TRUE(stranger->IsSelected());
    EXPECT_EQ(parent->GetSelectedChoices().size(), 2u);
}

TEST(QELPhraseTest, AMultipleChoicePhraseHasMoreUntilEveryOptionIsTaken)
{
    auto parent = Build(Options("multipleChoice", 3));
    // One shuffled result is kept and picked from in order. The last check compares with that same
    // list, so the accepted phrases must stay in the order of picking and not in content order.
    auto options = parent->GetChoices();
    EXPECT_TRUE(parent->HasMoreChoice());
    parent->Select(options[0]);
    EXPECT_TRUE(parent->HasMoreChoice());
    parent->Select(options[1]);
    parent->Select(options[2]);
    EXPECT_FALSE(parent->HasMoreChoice());
    EXPECT_EQ(parent->GetSelectedChoices(), options);
}

TEST(QELPhraseTest, APlainPhraseAcceptsOnlyItsOwnSymbol)
{
    auto cat = Plain("cat", "cat");
    EXPECT_FALSE(cat->Select(Plain("dog", "dog")));
    EXPECT_FALSE(cat->IsSelected());
    EXPECT_TRUE(cat->GetSelectedChoices().empty());

    // The symbol decides and the text does not: "a cat" with the symbol cat is accepted by the
    // phrase "cat".
    auto otherCat = Plain("a cat", "cat");
    EXPECT_TRUE(cat->Select(otherCat));
    EXPECT_TRUE(cat->IsSelected());
    EXPECT_FALSE(otherCat->IsSelected()) << "a plain phrase does not mark the accepted phrase";

    // A phrase without a symbol accepts a phrase without one, itself included, and nothing else.
    auto bare = std::make_shared<QELPhrase>(std::string("hi"), std::nullopt);
    // An empty symbol is not the same as an absent one, so this pair does not match.
    EXPECT_FALSE(bare->Select(Plain("", "")));
    EXPECT_TRUE(bare->Select(bare));
    EXPECT_EQ(bare->GetSelectedChoices().front().get(), bare.get());
}

TEST(QELPhraseTest, AnOptionWithOptionsOfItsOwnMarksItselfOnce)
{
    auto parent = Build(R"({"choices":[{"text":"outer","choices":[{"text":"inner"}]}]})");
    PhrasePtr outer = parent->GetChoices().front();
    ASSERT_TRUE(outer->IsChoice() && outer->IsChoiceOption());

    // outer is an option and a choice at once, so selecting it marks it and also records it among
    // its own accepted phrases. That must happen once, hence the size of 1.
    EXPECT_TRUE(parent->Select(outer));
    EXPECT_TRUE(outer->IsSelected());
    ASSERT_EQ(outer->GetSelectedChoices().size(), 1u);
    EXPECT_EQ(outer->GetSelectedChoices().front().get(), outer.get());
    // Holding itself must not keep it alive: this test runs under LeakSanitizer.
    EXPECT_EQ(outer.use_count(), 2) << "held here and by the parent, not by itself";
}

TEST(QELPhraseTest, FindsPicturesInItsConversationsVocabulary)
{
    auto vocabulary = std::make_shared<Vocabulary>();
    vocabulary->Add("cat", "http://x/cat.png");
    // Each call makes a new phrase over the same vocabulary, so later changes to the vocabulary
    // show in the next lookup.
    auto phrase = [&](std::optional<std::string> symbol) {
        return std::make_shared<QELPhrase>("", std::move(symbol), vocabulary);
    };
    EXPECT_EQ(phrase("cat")->GetImageUrl(), "http://x/cat.png");
    EXPECT_EQ(phrase("dog")->GetImageUrl(), "");
    EXPECT_EQ(phrase(std::nullopt)->GetImageUrl(), "");
    EXPECT_EQ(Plain("", "cat")->GetImageUrl(), "") << "a phrase of no conversation has no picture";

    EXPECT_THROW(vocabulary->Add("cat", "http://x/other.png"), ContentError);
    EXPECT_EQ(phrase("cat")->GetImageUrl(), "http://x/cat.png") << "the earlier URL stays";

    vocabulary->Clear();
    EXPECT_EQ(phrase("cat")->GetImageUrl(), "");
}

TEST(QELPhraseTest, TypeIsEmptyWhenAbsent)
{
    EXPECT_EQ(Build(R"({"text":"a"})")->GetPhraseType(), "");
    EXPECT_EQ(Build(R"({"text":"a","type":"Topic"})")->GetPhraseType(), "Topic");
    EXPECT_TRUE(Build(R"({"symbolId":"cat"})")->Matches(std::string("cat")));
    EXPECT_FALSE(Build(R"({"symbolId":"cat"})")->Matches(std::nullopt));
}

TEST(QELPhraseTest, ItsKindComesFromTheExactTypeAsRead)
{
    // The type must equal a known name to the letter. Absent, null, empty, differently cased or
    // padded values all fall back to Plain without an error.
    const std::pair<const char*, PhraseKind> cases[] = {
        {R"({"text":"a"})", PhraseKind::Plain},
        {R"({"text":"a","type":null})", PhraseKind::Plain},
        {R"({"text":"a","type":"Conversation"})", PhraseKind::Conversation},
        {R"({"text":"a","type":"Topic"})", PhraseKind::Topic},
        {R"({"text":"a","type":"topic"})", PhraseKind::Plain}, // letter case counts
        {R"({"text":"a","type":"Topic "})", PhraseKind::Plain},
        {R"({"text":"a","type":""})", PhraseKind::Plain},
    };
    for (const auto& [json, kind] : cases)
        EXPECT_EQ(Build(json)->GetPhraseKind(), kind) << json;
    // The options are phrases of their own, each of its own kind.
    PhrasePtr picker =
        Build(R"({"choices":[{"text":"Fruit","type":"Topic"},{"text":"Fruit 1","type":"Conversation"}]})");
    std::set<PhraseKind> kinds;
    for (const PhrasePtr& option : picker->GetChoices())
        kinds.insert(option->GetPhraseKind());
    EXPECT_EQ(kinds, (std::set<PhraseKind>{PhraseKind::Conversation, PhraseKind::Topic}));
}
