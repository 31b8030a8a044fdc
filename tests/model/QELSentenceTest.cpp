/*
 * Drives one sentence pick by pick and checks its slots, its current phrase and where it leads. A
 * sentence lays out its slots when it is built; SelectPhrase fills the next slot and moves to the
 * following phrase once the current one is done, and TakeBack undoes the last pick. The slot index
 * and the current phrase are separate, since a multiple choice can fill several slots while it
 * stays current. Picks also settle GetNext and GetSelection, and a next that cannot be followed
 * throws ContentError, either on building or on the pick.
 */
#include "model/QELSentence.h"

#include "ModelFixtures.h"

#include "model/ContentError.h"
#include "model/QELPhrase.h"

#include <gtest/gtest.h>

using namespace QEL;

namespace
{

// Returns a copy of the first sentence, because the conversation it was parsed from is gone when
// the function returns.
Sentence SentenceFrom(const std::string& json)
{
    auto c = Fixtures::OneConversation(R"({"name":"t","vocabulary":{},"dialogue":[)" + json + "]}");
    return c->dialogue.at(0);
}

// A fragment for the inside of a sentence list, so that tests can wrap it with or without opinion.
// Of the three options only apples is correct.
const char* IlikeFruit = R"({"text":"I","symbolId":"i"}, {"text":"like","symbolId":"like"},
    {"multipleChoice":[{"text":"apples","symbolId":"apple","correct":true},
                       {"text":"pears","symbolId":"pear"}, {"text":"plums","symbolId":"plum"}]})";

// The option of the current (choice) phrase with this text.
PhrasePtr Option(const QELSentence& s, const std::string& text)
{
    // Searches just what the current phrase still offers, so an option already taken, or one of a
    // later phrase, gives nullptr. The sentence must have a current phrase.
    for (const PhrasePtr& o : s.GetCurrentPhrase()->GetChoices())
        if (o->GetText() == text)
            return o;
    return nullptr;
}

int SelectedSlots(const QELSentence& s)
{
    int k = 0;
    for (const PhrasePtr& e : s.GetSentencePhrases())
        k += e->IsSelected() ? 1 : 0;
    return k;
}

} // namespace

TEST(QELSentenceTest, LaysOutOneSlotPerPickItExpects)
{
    struct Case
    {
        std::string json;
        std::vector<std::string> slotTexts; // "" for an empty placeholder
    };
    // A plain phrase takes one slot holding its own text, and a choice takes one empty slot, also
    // when it has multipleChoice options beside it. A multiple choice takes two slots for no
    // options or two, and three for three; RefusesPicksBeyondTheLastSlot shows that five options
    // still give three. In an opinion it takes one.
    const Case cases[] = {
        {std::string(R"({"sentence":[)") + IlikeFruit + "]}", {"I", "like", "", "", ""}},
        {std::string(R"({"opinion":true,"sentence":[)") + IlikeFruit + "]}", {"I", "like", ""}},
        {R"({"sentence":[{"multipleChoice":[{"text":"a"},{"text":"b"}]}]})", {"", ""}},
        {R"({"sentence":[{"multipleChoice":[]}]})", {"", ""}},
        {R"({"sentence":[{"choices":[{"text":"a"}],"multipleChoice":[{"text":"b"}]}]})", {""}},
        {R"({"sentence":[{"text":"hi"},{"choices":[]}]})", {"hi", ""}},
        {R"({"sentence":[]})", {}},
    };
    for (const Case& c : cases)
    {
        QELSentence s(SentenceFrom(c.json));
        std::vector<std::string> texts;
        for (const PhrasePtr& e : s.GetSentencePhrases())
        {
            // Keeps an absent text apart from the empty text of a placeholder, which the expected
            // lists write as "".
            texts.push_back(e->GetText().value_or("<absent>"));
            EXPECT_FALSE(e->IsSelected());
        }
        EXPECT_EQ(texts, c.slotTexts) << c.json;
        EXPECT_EQ(s.GetCurrentIndex(), 0);
    }
}

TEST(QELSentenceTest, AWrongPickKeepsTheMultipleChoicePhraseCurrent)
{
    QELSentence s(SentenceFrom(std::string(R"({"sentence":[)") + IlikeFruit + "]}"));
    const auto& phrases = s.GetPhrases();
    EXPECT_TRUE(s.SelectPhrase(phrases[0]));
    EXPECT_FALSE(s.CanSwitchTurn());
    EXPECT_TRUE(s.SelectPhrase(phrases[1]));
    EXPECT_FALSE(s.CanSwitchTurn());

    PhrasePtr pears = Option(s, "pears");
    EXPECT_TRUE(s.SelectPhrase(pears));
    // The pick replaces the placeholder in slot 2. Being wrong, it stays in the sentence and the
    // next pick goes to slot 3.
    EXPECT_EQ(s.GetSentencePhrases()[2], pears);
    EXPECT_EQ(s.GetCurrentPhrase(), phrases[2]) << "still answering the multiple choice";
    EXPECT_TRUE(s.CanSwitchTurn()) << "3 of 5 expected picks are enough";
    EXPECT_FALSE(s.Finished());

    PhrasePtr apples = Option(s, "apples");
    // The correct option completes the multiple choice, although only four of the five slots are
    // filled.
    EXPECT_TRUE(s.SelectPhrase(apples));
    EXPECT_EQ(s.GetSentencePhrases()[3], apples);
    EXPECT_TRUE(s.Finished());
    // This is the number of filled slots and not the index of the current phrase, which is still
    // 2.
    EXPECT_EQ(s.GetCurrentIndex(), 4);
    EXPECT_EQ(s.GetSentenceText(), "I like pears apples");

    // Done: nothing more is accepted and the last phrase stays current.
    EXPECT_FALSE(s.SelectPhrase(Option(s, "plums")));
    EXPECT_EQ(s.GetCurrentIndex(), 4);
    EXPECT_EQ(s.GetCurrentPhrase(), phrases[2]);
}

TEST(QELSentenceTest, AnOpinionNeedsEverySlotAndAnyPickCompletesIt)
{
    QELSentence s(SentenceFrom(std::string(R"({"opinion":true,"sentence":[)") + IlikeFruit + "]}"));
    EXPECT_TRUE(s.IsOpinion());
    s.SelectPhrase(s.GetPhrases()[0]);
    s.SelectPhrase(s.GetPhrases()[1]);
    EXPECT_FALSE(s.CanSwitchTurn());
    // plums is not the correct option, but an opinion has a single slot for it, so the pick
    // completes the sentence.
    EXPECT_TRUE(s.SelectPhrase(Option(s, "plums")));
    EXPECT_TRUE(s.Finished());
    EXPECT_TRUE(s.CanSwitchTurn());
}

TEST(QELSentenceTest, PlainPhrasesNeedEverySlot)
{
    QELSentence s(SentenceFrom(R"({"sentence":[{"text":"a","symbolId":"a"},{"text":"b","symbolId":"b"},
                                              {"text":"c","symbolId":"c"}]})"));
    // Phrases are accepted in sentence order, and a refused one leaves the slot index where it
    // was.
    EXPECT_FALSE(s.SelectPhrase(Fixtures::Plain("b", "b"))) << "a is first";
    EXPECT_EQ(s.GetCurrentIndex(), 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(s.SelectPhrase(s.GetPhrases()[static_cast<size_t>(i)]));
    EXPECT_FALSE(s.CanSwitchTurn());
    EXPECT_TRUE(s.SelectPhrase(s.GetPhrases()[2]));
    EXPECT_TRUE(s.CanSwitchTurn());
}

TEST(QELSentenceTest, RefusesPicksBeyondTheLastSlot)
{
    // No correct option: every pick keeps the phrase current, but there are only three slots.
    QELSentence s(SentenceFrom(R"({"sentence":[{"multipleChoice":[{"text":"a"},{"text":"b"},{"text":"c"},
                                                                   {"text":"d"},{"text":"e"}]}]})"));
    for (const char* t : {"a", "b", "c"})
        EXPECT_TRUE(s.SelectPhrase(Option(s, t))) << t;
    PhrasePtr d = Option(s, "d");
    // The slot limit has to be checked before the option is marked. Otherwise d would count as
    // selected without standing in a slot.
    EXPECT_FALSE(s.SelectPhrase(d));
    EXPECT_FALSE(d->IsSelected()) << "refused before anything changed";
    EXPECT_EQ(s.GetCurrentIndex(), 3);
    EXPECT_EQ(SelectedSlots(s), 3);
    EXPECT_TRUE(s.CanSwitchTurn());
}

TEST(QELSentenceTest, ChoosesTheNextSentence)
{
    const std::string choice =
        R"("sentence":[{"choices":[{"text":"cat","symbolId":"cat"},{"text":"dog","symbolId":"dog"}]}])";
    EXPECT_EQ(QELSentence(SentenceFrom(R"({"sentence":[],"next":4})")).GetNext(), 4);
    EXPECT_EQ(QELSentence(SentenceFrom(R"({"sentence":[]})")).GetNext(), -1);

    QELSentence s(SentenceFrom("{" + choice + R"(,"next":{"cat":4,"dog":7}})"));
    // An object needs a chosen option to look up, so until then GetNext gives the same -1 as a
    // sentence without a next.
    EXPECT_EQ(s.GetNext(), -1) << "until the choice is made";
    EXPECT_TRUE(s.SelectPhrase(Option(s, "dog")));
    EXPECT_EQ(s.GetNext(), 7);

    // A picker option ends the conversation with itself as the selection...
    QELSentence picker(
        SentenceFrom(R"({"sentence":[{"choices":[{"text":"Food","type":"Topic"}]}],"next":3})"));
    PhrasePtr food = Option(picker, "Food");
    EXPECT_TRUE(picker.SelectPhrase(food));
    EXPECT_EQ(picker.GetSelection(), food);
    // The typed option takes precedence over the plain integer, so next 3 is not followed.
    EXPECT_EQ(picker.GetNext(), -1);

    // ...unless a next object names a sentence for it.
    QELSentence both(SentenceFrom(
        R"({"sentence":[{"choices":[{"text":"Food","symbolId":"f","type":"Topic"}]}],"next":{"f":2}})"));
    EXPECT_TRUE(both.SelectPhrase(Option(both, "Food")));
    // The lookup goes by the symbolId, f, and not by the text Food. The option is still reported
    // as the selection.
    EXPECT_EQ(both.GetNext(), 2);
    EXPECT_NE(both.GetSelection(), nullptr);
}

TEST(QELSentenceTest, ReportsBadNextValuesWithTheirPlace)
{
    struct Case
    {
        std::string next;
        std::string message;
    };
    // The value is judged as it is written: 2.0 is refused although it is a whole number.
    // 4294967297 is 2^32 + 1, which would turn into index 1 if it were cut to 32 bits, so it has
    // to be refused before it is narrowed.
    const Case cases[] = {
        {R"("2")", "convs.json: [3].dialogue[2].next: expected an integer, an object or null, got a string"},
        {"2.0",
         "convs.json: [3].dialogue[2].next: expected an integer, an object or null, got a number with a "
         "fraction or exponent"},
        {"true", "convs.json: [3].dialogue[2].next: expected an integer, an object or null, got a boolean"},
        {"4294967297",
         "convs.json: [3].dialogue[2].next: the index 4294967297 is out of range of the dialogue"},
    };
    for (const Case& c : cases)
    {
        Sentence s = SentenceFrom(R"({"sentence":[],"next":)" + c.next + "}");
        try
        {
            // The file name and the path given here become the start of the message. The error
            // comes while the sentence is built, before any pick.
            QELSentence built(s, "convs.json", "[3].dialogue[2]");
            ADD_FAILURE() << c.next << " was accepted";
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(QELSentenceTest, ReportsANextObjectThatCannotBeFollowed)
{
    struct Case
    {
        std::string option;
        std::string message;
    };
    // The object's members are looked at when an option is chosen and not when the sentence is
    // built. That is why "cat":"1" does no harm until cat is picked, and why the messages can name
    // the chosen option.
    const Case cases[] = {
        {R"({"text":"cow","symbolId":"cow"})",
         R"(convs.json: [0].dialogue[1].next: has no member "cow" for the chosen option (its members: "cat", "dog"; the symbol ids of the sentence's options: "cow"; matched exactly, letter case included))"},
        {R"({"text":"cat","symbolId":"cat"})",
         "convs.json: [0].dialogue[1].next.cat: expected an integer index, got a string"},
        {R"({"text":"nameless"})",
         R"(convs.json: [0].dialogue[1].next: the chosen option "nameless" has no symbolId to look up in this object)"},
        {R"({"text":"Cat","symbolId":"Cat"})",
         R"(convs.json: [0].dialogue[1].next: has no member "Cat" for the chosen option (its members: "cat", "dog"; the symbol ids of the sentence's options: "Cat"; matched exactly, letter case included))"},
    };
    for (const Case& c : cases)
    {
        QELSentence s(
            SentenceFrom(R"({"sentence":[{"choices":[)" + c.option + R"(]}],"next":{"cat":"1","dog":2}})"),
            "convs.json", "[0].dialogue[1]");
        PhrasePtr option = s.GetCurrentPhrase()->GetChoices().front();
        try
        {
            s.SelectPhrase(option);
            ADD_FAILURE() << c.option << " was followed";
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The result of the call is dropped by the && false; what counts is that a second pick
        // after the exception returns instead of throwing.
        EXPECT_FALSE(s.SelectPhrase(option) && false) << "the guard against nested calls was released";
    }
}

TEST(QELSentenceTest, SpeaksTheAcceptedPhrasesWithoutAConversationsLevel)
{
    QELSentence s(SentenceFrom(R"({"sentence":[{"text":"I","symbolId":"i"},{"text":" want ","symbolId":"w"},
        {"choices":[{"text":"Weather 2","type":"Conversation"}]}]})"));
    EXPECT_EQ(s.GetSentenceText(), "");
    s.SelectPhrase(s.GetPhrases()[0]);
    s.SelectPhrase(s.GetPhrases()[1]);
    // The texts are joined with one space and the end is trimmed. "I" and " want " give "I  want
    // ", which loses its last space but keeps the double one inside.
    EXPECT_EQ(s.GetSentenceText(), "I  want");
    s.SelectPhrase(Option(s, "Weather 2"));
    // For a phrase of type Conversation the text is cut at its last space, so "Weather 2" is
    // spoken as "Weather".
    EXPECT_EQ(s.GetSentenceText(), "I  want  Weather");

    struct Case
    {
        std::string text, spoken;
    };
    // "Weather" has no space to cut at and is left out entirely. "Big  Day 3" loses just its last
    // word and keeps its inner double space, and "Trailing " has nothing after its last space, so
    // only the space goes.
    const Case cases[] = {{"Weather", ""}, {"Big  Day 3", "Big  Day"}, {"Trailing ", "Trailing"}};
    for (const Case& c : cases)
    {
        QELSentence one(SentenceFrom(R"({"sentence":[{"choices":[{"text":")" + c.text +
                                     R"(","type":"Conversation"}]}]})"));
        one.SelectPhrase(Option(one, c.text));
        EXPECT_EQ(one.GetSentenceText(), c.spoken) << c.text;
    }
}

TEST(QELSentenceTest, ASentenceWithoutPhrasesHasNoCurrentPhrase)
{
    QELSentence s(SentenceFrom(R"({"sentence":[]})"));
    EXPECT_EQ(s.GetCurrentPhrase(), nullptr);
    // With no phrases there is nothing left to answer, so the sentence counts as finished and can
    // be passed at once.
    EXPECT_TRUE(s.Finished());
    EXPECT_TRUE(s.CanSwitchTurn());
    EXPECT_FALSE(s.SelectPhrase(Fixtures::Plain("a", "a")));
}

TEST(QELSentenceTest, TwoMultipleChoicesAnsweredAtOnceCanBeSent)
{
    // Five slots and a count of six: two right first picks fill only two, yet every phrase is done.
    QELSentence s(SentenceFrom(R"({"sentence":[{"multipleChoice":[{"text":"a","correct":true},{"text":"b"},
                                                                   {"text":"c"}]},
                                               {"multipleChoice":[{"text":"d","correct":true},{"text":"e"}]}]})"));
    EXPECT_TRUE(s.SelectPhrase(Option(s, "a")));
    // The right pick a completes the first multiple choice and makes the second one current, which
    // is where the next line finds d. One pick is not enough to send the sentence.
    EXPECT_FALSE(s.CanSwitchTurn());
    EXPECT_TRUE(s.SelectPhrase(Option(s, "d")));
    EXPECT_TRUE(s.Finished());
    EXPECT_TRUE(s.CanSwitchTurn());
}

namespace
{

// Everything a player or the board can see of a sentence and its phrases.
struct SentenceState
{
    int32_t slot = 0;
    PhrasePtr current;
    int32_t next = 0;
    PhrasePtr selection;
    bool finished = false;
    bool canSwitch = false;
    std::string text;
    std::vector<PhrasePtr> slots;
    std::vector<bool> phraseSelected;
    std::vector<std::vector<PhrasePtr>> onOffer; // in content order
    std::vector<size_t> acceptedCounts;
    std::vector<bool> optionSelected; // every option of every phrase, in content order

    // Compares member by member, so a field added above is covered without further work. Phrases
    // are compared as pointers: taking back must restore the very same placeholder objects and not
    // equal copies.
    bool operator==(const SentenceState&) const = default;
};

SentenceState StateOf(const QELSentence& s, const std::vector<std::vector<PhrasePtr>>& allOptions)
{
    SentenceState st;
    st.slot = s.GetCurrentIndex();
    st.current = s.GetCurrentPhrase();
    st.next = s.GetNext();
    st.selection = s.GetSelection();
    st.finished = s.Finished();
    st.canSwitch = s.CanSwitchTurn();
    st.text = s.GetSentenceText();
    st.slots = s.GetSentencePhrases();
    for (const PhrasePtr& ph : s.GetPhrases())
    {
        st.phraseSelected.push_back(ph->IsSelected());
        // OnOffer lists the remaining options in content order. GetChoices would shuffle them, so
        // two snapshots of the same state could differ.
        st.onOffer.push_back(dynamic_cast<const QELPhrase&>(*ph).OnOffer());
        st.acceptedCounts.push_back(ph->GetSelectedChoices().size());
    }
    // Options already taken are no longer on offer, so their marks are read from lists the caller
    // collected before the first pick.
    for (const auto& options : allOptions)
        for (const PhrasePtr& o : options)
            st.optionSelected.push_back(o->IsSelected());
    return st;
}

} // namespace

TEST(QELSentenceTest, TakingBackEachAcceptedPhraseRestoresTheSentenceAsItWasBeforeIt)
{
    QELSentence s(SentenceFrom(R"({"next":{"tea":4,"coffee":7},"sentence":[{"text":"I","symbolId":"i"},
        {"choices":[{"text":"tea","symbolId":"tea","type":"Topic"},{"text":"coffee","symbolId":"coffee"}]},
        {"multipleChoice":[{"text":"apples","symbolId":"apple","correct":true},
                           {"text":"pears","symbolId":"pear"},{"text":"plums","symbolId":"plum"}]}]})"));
    // Has to be filled before any pick, while every option is still on offer.
    std::vector<std::vector<PhrasePtr>> options;
    for (const PhrasePtr& ph : s.GetPhrases())
        options.push_back(dynamic_cast<const QELPhrase&>(*ph).OnOffer());
    auto find = [&](const std::string& text) {
        for (const auto& list : options)
            for (const PhrasePtr& o : list)
                if (o->GetText() == text)
                    return o;
        // The lambda's return type is deduced, so this fallback must be a PhrasePtr like the
        // return above; nullptr would not compile here.
        return s.GetPhrases().front();
    };

    // A wrong pick on the multiple choice keeps it current; taking back the right one after it must
    // leave the wrong pick in place.
    std::vector<SentenceState> before;
    for (const PhrasePtr& p : {s.GetPhrases()[0], find("tea"), find("pears"), find("apples")})
    {
        // The snapshot is taken before the pick, so entry k describes the sentence with k phrases
        // accepted.
        before.push_back(StateOf(s, options));
        ASSERT_TRUE(s.SelectPhrase(p)) << p->GetText().value_or("");
    }
    EXPECT_EQ(s.GetNext(), 4);
    EXPECT_EQ(s.GetSelection(), find("tea"));
    EXPECT_EQ(s.GetSentenceText(), "I tea pears apples");

    while (!before.empty())
    {
        ASSERT_TRUE(s.TakeBack());
        // Snapshots are used from the last to the first, as picks are taken back. The first round
        // removes apples and must leave pears in its slot and the multiple choice current.
        EXPECT_EQ(StateOf(s, options), before.back()) << "after taking back down to " << before.size() - 1;
        before.pop_back();
    }
    EXPECT_FALSE(s.TakeBack()) << "nothing is left to take back";

    // Answered the other way, the sentence leads where that answer says.
    ASSERT_TRUE(s.SelectPhrase(s.GetPhrases()[0]));
    ASSERT_TRUE(s.SelectPhrase(find("coffee")));
    EXPECT_EQ(s.GetNext(), 7);
    // coffee has no type, so nothing may remain of the selection that tea made before it was taken
    // back.
    EXPECT_EQ(s.GetSelection(), nullptr);
    EXPECT_EQ(s.GetSentenceText(), "I coffee");
}
