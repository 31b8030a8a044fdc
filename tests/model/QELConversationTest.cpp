/*
 * Plays conversations built from inline JSON and checks how they move from sentence to sentence.
 * The helpers wrap sentence objects in a one-conversation document and answer the current
 * sentence; SwitchTurn then passes to the next sentence, ends the conversation, refuses or throws
 * ContentError. A refused or failed turn must leave the current sentence and the progress alone.
 * Pictures need an order of calls: GetImages fills the conversation's vocabulary, and phrases look
 * them up there afterwards.
 */
#include "model/QELConversation.h"

#include "ModelFixtures.h"

#include "model/ContentError.h"
#include "model/QELFactory.h"
#include "model/QELPhrase.h"

#include <gtest/gtest.h>

#include <set>

using namespace QEL;
using QEL::Fixtures::OneConversation;

namespace
{

// The argument is the inside of the dialogue list: sentence objects joined by commas, whose
// position is the index a next refers to. An empty string makes an empty list.
std::string Chain(const std::string& nexts)
{
    return R"({"name":"c","vocabulary":{},"dialogue":[)" + nexts + "]}";
}

// Accepts every phrase of the current sentence in order, each option by the given text.
void Answer(IQELConversation& conv, const std::string& optionText = "")
{
    auto s = conv.GetCurrentSentence();
    for (const PhrasePtr& p : s->GetPhrases())
    {
        if (!p->IsChoice() && !p->IsMultipleChoice())
        {
            s->SelectPhrase(p);
            continue;
        }
        for (const PhrasePtr& o : p->GetChoices())
            if (o->GetText() == optionText)
                s->SelectPhrase(o);
    }
}

} // namespace

// Sentences without phrases are complete from the start, so each turn can pass at once. The turn
// that ends the conversation returns false but still counts, which brings the progress from 2/3 to
// 3/3.
TEST(QELConversationTest, CountsSwitchesTowardsTheEnd)
{
    QELConversation conv(
        OneConversation(Chain(R"({"sentence":[],"next":1},{"sentence":[],"next":2},{"sentence":[]})")));
    EXPECT_FLOAT_EQ(conv.GetProgress(), 0.0f);
    EXPECT_TRUE(conv.SwitchTurn(true));
    EXPECT_FLOAT_EQ(conv.GetProgress(), 1.0f / 3.0f);
    EXPECT_TRUE(conv.SwitchTurn(false));
    EXPECT_FLOAT_EQ(conv.GetProgress(), 2.0f / 3.0f);
    EXPECT_FALSE(conv.SwitchTurn(true));
    EXPECT_TRUE(conv.IsFinished());
    EXPECT_EQ(conv.GetCurrentSentence(), nullptr);
    EXPECT_FLOAT_EQ(conv.GetProgress(), 1.0f);
    EXPECT_FALSE(conv.SwitchTurn(true)) << "an ended conversation stays ended";
}

TEST(QELConversationTest, ASentenceThatCannotPassKeepsEverything)
{
    QELConversation conv(OneConversation(Chain(R"({"sentence":[{"text":"a","symbolId":"a"}],"next":0})")));
    auto before = conv.GetCurrentSentence();
    // Phrase a has not been accepted yet, so the turn is refused and nothing is counted.
    EXPECT_FALSE(conv.SwitchTurn(true));
    EXPECT_EQ(conv.GetCurrentSentence(), before);
    EXPECT_FLOAT_EQ(conv.GetProgress(), 0.0f);
    EXPECT_FALSE(conv.IsFinished());

    // Looping back keeps counting, past 1.
    for (int i = 0; i < 3; ++i)
    {
        Answer(conv);
        EXPECT_TRUE(conv.SwitchTurn(true));
        // Even a return to the same index gives a new sentence object, so each round has to answer
        // it again.
        EXPECT_NE(conv.GetCurrentSentence(), before);
        before = conv.GetCurrentSentence();
    }
    // Three turns give 3 / 2, although the dialogue has a single sentence. The divisors in these
    // tests (3 for the chain of three, 2 here, 3 for the two sentences below) fit one more than
    // the number of sentences that have a next.
    EXPECT_FLOAT_EQ(conv.GetProgress(), 1.5f);
}

TEST(QELConversationTest, APickerEndsWithTheChosenOption)
{
    QELConversation conv(OneConversation(Chain(
        R"({"sentence":[{"text":"Pick"},{"choices":[{"text":"Food","type":"Topic"},{"text":"Play","type":"Topic"}]}]})")));
    Answer(conv, "Play");
    // The chosen option has a type and there is no next object to follow, so this turn ends the
    // conversation and leaves the option as its selection.
    EXPECT_FALSE(conv.SwitchTurn(true));
    EXPECT_TRUE(conv.IsFinished());
    ASSERT_NE(conv.GetSelection(), nullptr);
    EXPECT_EQ(conv.GetSelection()->GetText(), "Play");
    EXPECT_EQ(conv.GetSelection()->GetPhraseType(), "Topic");
}

TEST(QELConversationTest, FollowsTheChosenOptionToItsSentence)
{
    // The next object is keyed by the options' symbolId. Sentences s1 to s7 follow the first one,
    // so index and text agree: dog leads to 7 and must show s7, where cat would show s1.
    std::string dialogue =
        R"({"sentence":[{"choices":[{"text":"cat","symbolId":"cat"},{"text":"dog","symbolId":"dog"}]}],
                               "next":{"cat":1,"dog":7}})";
    for (int i = 1; i <= 7; ++i)
        dialogue += R"(,{"sentence":[{"text":"s)" + std::to_string(i) + R"("}]})";
    QELConversation conv(OneConversation(Chain(dialogue)));
    Answer(conv, "dog");
    EXPECT_TRUE(conv.SwitchTurn(true));
    EXPECT_EQ(conv.GetCurrentSentence()->GetPhrases().front()->GetText(), "s7");
    EXPECT_EQ(conv.GetSelection(), nullptr);
}

TEST(QELConversationTest, RejectsDialoguesItCannotPlay)
{
    try
    {
        QELConversation conv(OneConversation(Chain("")));
        FAIL() << "an empty dialogue was accepted";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(std::string(e.what()),
                  "convs.json: [0].dialogue: expected at least one sentence, got an empty list");
    }

    // The valid indexes are 0 and 1, so 2 is the first past the end. -2 is negative without being
    // the -1 that QELSentence::GetNext gives for no next. 2147483647 still fits 32 bits, so
    // building the sentence accepts it and the turn is what fails.
    for (const char* next : {"2", "-2", "2147483647"})
    {
        QELConversation conv(OneConversation(
            Chain(R"({"sentence":[],"next":1},{"sentence":[],"next":)" + std::string(next) + "}")));
        ASSERT_TRUE(conv.SwitchTurn(true));
        auto current = conv.GetCurrentSentence();
        try
        {
            conv.SwitchTurn(true);
            ADD_FAILURE() << next << " was followed";
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(std::string(e.what()),
                      "convs.json: [0].dialogue[1].next: the index " + std::string(next) +
                          " is outside the dialogue (it has 2 sentences, numbered from 0)");
        }
        EXPECT_EQ(conv.GetCurrentSentence(), current) << "nothing changed";
        EXPECT_FLOAT_EQ(conv.GetProgress(), 1.0f / 3.0f);
    }
}

TEST(QELConversationTest, FillsTheVocabularyWithEachSymbolsOwnId)
{
    // Registers the symbol old in another conversation first, so that a vocabulary shared between
    // conversations would show up below.
    QELConversation older(
        OneConversation(R"({"name":"o","vocabulary":{"x":{"symbolId":"old","symbolUri":"http://x/old.png"}},
                                              "dialogue":[{"sentence":[]}]})"));
    older.GetImages();

    QELConversation conv(OneConversation(R"({"name":"c","level":"3",
        "vocabulary":{"k1":{"symbolId":"cat","symbolUri":"http://x/cat.png"},
                      "k2":{"symbolId":"dog","symbolUri":"http://x/dog.png"},
                      "k3":{"symbolId":"pup","symbolUri":"http://x/dog.png"}},
        "dialogue":[{"sentence":[{"text":"cat","symbolId":"cat"}]}]})"));
    EXPECT_EQ(conv.GetImages(),
              (std::vector<std::string>{"http://x/cat.png", "http://x/dog.png", "http://x/dog.png"}));
    EXPECT_EQ(conv.GetCurrentSentence()->GetPhrases()[0]->GetImageUrl(), "http://x/cat.png");
    EXPECT_EQ(QELPhrase("", "old", conv.GetVocabulary()).GetImageUrl(), "")
        << "the earlier conversation's symbols are not this one's";
    EXPECT_EQ(QELPhrase("", "k1", conv.GetVocabulary()).GetImageUrl(), "") << "keys are not symbol ids";
    EXPECT_EQ(conv.GetLevel(), "3");
}

TEST(QELConversationTest, ADuplicateSymbolIdNamesBothEntries)
{
    QELConversation conv(OneConversation(R"({"name":"c","vocabulary":{
        "cat":{"symbolId":"cat","symbolUri":"http://x/1.png"},"kitty":{"symbolId":"cat","symbolUri":"http://x/2.png"}},
        "dialogue":[{"sentence":[]}]})"));
    try
    {
        // Building the conversation succeeds; the clash appears when GetImages registers the
        // second entry, and by then the first URL is in the vocabulary.
        conv.GetImages();
        FAIL() << "the duplicate was accepted";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(
            std::string(e.what()),
            R"(convs.json: [0].vocabulary: the symbols "cat" and "kitty" have the same symbolId "cat")");
    }
    EXPECT_EQ(QELPhrase("", "cat", conv.GetVocabulary()).GetImageUrl(), "http://x/1.png")
        << "the earlier URL stays";
}

TEST(QELConversationTest, OffersTwoDifferentDistractorsBesideTheSymbol)
{
    QELConversation conv(OneConversation(R"({"name":"c","vocabulary":{
        "a":{"symbolId":"cat"},"b":{"symbolId":"dog"},"c":{"symbolId":"cow"},"d":{"symbolId":"hen"},"e":{"symbolId":"pig"}},
        "dialogue":[{"sentence":[]}]})"));
    PhrasePtr cat = Fixtures::Plain("cat", "cat");
    std::set<std::string> seen;
    std::set<size_t> catPositions;
    // The draws are not seeded here, so the number of rounds carries the checks on seen and
    // catPositions. With even draws, a round leaves out a given distractor with chance 1/2 and
    // keeps cat from a given position with chance 2/3; over 50 rounds both become negligible.
    for (int i = 0; i < 50; ++i)
    {
        auto three = conv.GetSymbolsToMatch(cat);
        ASSERT_EQ(three.size(), 3u);
        std::set<std::string> ids;
        for (size_t k = 0; k < 3; ++k)
        {
            ids.insert(*three[k]->GetSymbol());
            if (three[k] == cat)
                catPositions.insert(k);
            else
            {
                EXPECT_EQ(three[k]->GetText(), "");
                seen.insert(*three[k]->GetSymbol());
            }
        }
        EXPECT_EQ(ids.size(), 3u);
        EXPECT_TRUE(ids.count("cat"));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"dog", "cow", "hen", "pig"}));
    EXPECT_EQ(catPositions.size(), 3u) << "the symbol itself lands anywhere";

    QELConversation small(
        OneConversation(R"({"name":"c","vocabulary":{"a":{"symbolId":"cat"},"b":{"symbolId":"dog"}},
                                              "dialogue":[{"sentence":[]}]})"));
    // Only one other symbol exists, so the result is shorter instead of repeating one.
    EXPECT_EQ(small.GetSymbolsToMatch(cat).size(), 2u);
}

TEST(QELConversationTest, TheFactoryMakesAConversationToPlay)
{
    QELFactory factory;
    auto conv = factory.CreateConversation(OneConversation(Chain(R"({"sentence":[]})")));
    EXPECT_FALSE(conv->IsFinished());
}

// A question with no option to take would strand the player: the sentence is a content error where
// the conversation makes it, at its start or at the turn that leads to it.
TEST(QELConversationTest, AChoiceWithoutOptionsIsAContentErrorWhereItsSentenceIsMade)
{
    auto expectError = [](auto&& make, const std::string& message) {
        try
        {
            make();
            ADD_FAILURE() << "no error for " << message;
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    expectError([] { QELConversation conv(OneConversation(Chain(R"({"sentence":[{"choices":[]}]})"))); },
                "convs.json: [0].dialogue[0].sentence[0].choices: a choice needs at least one option, got an "
                "empty list");
    // Construction makes just the first sentence, so it succeeds. That sentence is empty and lets
    // the turn pass, and making the second one throws. QELPhrase and QELSentence built directly
    // accept an empty option list, as their own tests show.
    QELConversation conv(OneConversation(
        Chain(R"({"sentence":[],"next":1},{"sentence":[{"text":"a"},{"multipleChoice":[]}]})")));
    expectError([&] { conv.SwitchTurn(true); },
                "convs.json: [0].dialogue[1].sentence[1].multipleChoice: a choice needs at least one option, "
                "got an empty list");
}
