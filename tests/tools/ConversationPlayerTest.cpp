/*
 * Runs ConversationPlayer::Play on the demo and on small data folders, and compares the exit
 * status and both output streams with exact text. Most tests go through PlayOne, which writes a
 * one-conversation convs.json into a temporary folder and hands it to Play, and Play gathers the
 * results in a Played. The dialogues are raw JSON, partly built with Option. Content that cannot
 * be played is covered by a table of Failure values that feeds one parameterised test, and the
 * last tests cover endless loops, unknown names and a missing file.
 */
#include "tools/ConversationPlayer.h"

#include "DataFolder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace QEL;
using QEL::ToolFixtures::DataFolder;

namespace
{

struct Played
{
    // The tests expect 0 for a conversation played to its end, 1 for bad content, an unknown name
    // or a loop, and 2 when convs.json cannot be read.
    int status;
    std::string out;
    std::string err;
};

Played Play(const std::string& dataDir, const std::string& name, size_t pick = 0)
{
    std::ostringstream out;
    std::ostringstream err;
    int status = ConversationPlayer::Play(dataDir, name, pick, out, err);
    return {status, out.str(), err.str()};
}

// The dialogue is pasted in unescaped as the last member of the conversation object, so it may
// carry further members after the array, as the duplicate symbolId case does. The text in more
// goes after the closing brace of that object, so it has to begin with a comma.
Played PlayOne(const std::string& dialogue, size_t pick = 0, const std::string& more = "")
{
    DataFolder data;
    data.Write("convs.json",
               R"([{"name": "T 1", "vocabulary": {}, "dialogue": )" + dialogue + "}" + more + "]");
    return Play(data.Path(), "T 1", pick);
}

// The text serves as the symbolId too, so different texts give different symbols. It is not
// escaped, so it must hold no quote or backslash.
std::string Option(const std::string& text, bool correct = false)
{
    return R"({"text": ")" + text + R"(", "symbolId": ")" + text + "\"" +
           (correct ? R"(, "correct": true})" : "}");
}

TEST(ConversationPlayer, PlaysTheDemoBranchByBranch)
{
    // This is the demo folder itself, not a copy: an edit to its "Breakfast 1" conversation has to
    // be matched in the texts expected here.
    std::string demo = std::string(QEL_SOURCE_DIR) + "/demo";
    Played first = Play(demo, "Breakfast 1");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, "Left: Good morning!\n"
                         "Right: I want bread\n"
                         "Left: Here is your bread\n"
                         "Right: Thank you!\n"
                         "selection: none\n");
    EXPECT_EQ(first.err, "");

    // --pick takes another option where none is correct, and the next object follows it.
    EXPECT_EQ(Play(demo, "Breakfast 1", 1).out, "Left: Good morning!\n"
                                                "Right: I want cereal\n"
                                                "Left: Here is your cereal with milk\n"
                                                "Right: Thank you!\n"
                                                "selection: none\n");
    // Past the end: the last option.
    EXPECT_EQ(Play(demo, "Breakfast 1", 99).out, "Left: Good morning!\n"
                                                 "Right: I want an egg\n"
                                                 "Left: Here is your egg\n"
                                                 "Right: Thank you!\n"
                                                 "selection: none\n");
}

TEST(ConversationPlayer, TakesTheFirstCorrectOptionWhateverThePick)
{
    // Pick 1 would be "blue", but the third option is marked correct and wins, so the sentence
    // reads "It is green".
    std::string mc = R"([{"sentence": [{"text": "It is", "symbolId": "is"}, {"multipleChoice": [)" +
                     Option("red") + ", " + Option("blue") + ", " + Option("green", true) + "]}]}]";
    EXPECT_EQ(PlayOne(mc, 1).out, "Left: It is green\nselection: none\n");
}

TEST(ConversationPlayer, OffersOnlyTheFirstEightOptions)
{
    std::string options;
    // The wrong options w0 to w7 take indexes 0 to 7, which puts the correct one at index 8, the
    // first place that is not offered.
    for (int i = 0; i < 8; ++i)
        options += Option("w" + std::to_string(i)) + ", ";
    options += Option("right", true);
    // The correct ninth option is not on offer: the pick decides, and one pick fills enough slots.
    EXPECT_EQ(PlayOne(R"([{"sentence": [{"multipleChoice": [)" + options + "]}]}]", 3).out,
              "Left: w3\nselection: none\n");
}

TEST(ConversationPlayer, AlternatesSidesAndReportsTheSelection)
{
    // The second sentence leads back to index 0, yet each expected output stops after it: picking
    // an option with a type of "Conversation" or "Topic" ends the play before next is followed.
    std::string dialogue = R"([{"sentence": [{"text": "Hi", "symbolId": "hi"}], "next": 1},
        {"sentence": [{"text": "Go to", "symbolId": "go"}, {"choices": [
            {"text": "Weather 2", "symbolId": "w", "type": "Conversation"},
            {"text": "Animals", "symbolId": "a", "type": "Topic"}]}], "next": 0}])";
    // The spoken line drops the number from "Weather 2", while the selection line keeps the full
    // name.
    EXPECT_EQ(PlayOne(dialogue).out, "Left: Hi\nRight: Go to Weather\nselection: Conversation Weather 2\n");
    EXPECT_EQ(PlayOne(dialogue, 1).out, "Left: Hi\nRight: Go to Animals\nselection: Topic Animals\n");
}

TEST(ConversationPlayer, PlaysTheLaterOfTwoConversationsWithOneName)
{
    std::string later =
        R"(, {"name": "T 1", "vocabulary": {}, "dialogue": [{"sentence": [{"text": "later"}]}]})";
    EXPECT_EQ(PlayOne(R"([{"sentence": [{"text": "earlier"}]}])", 0, later).out,
              "Left: later\nselection: none\n");
}

struct Failure
{
    const char* what;
    std::string dialogue;
    std::string out;
    std::string err;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Failure.
// Without it, a failing case would be shown as raw bytes instead of its description.
void PrintTo(const Failure& f, std::ostream* os)
{
    *os << f.what;
}

class PlayFailure : public testing::TestWithParam<Failure>
{
};

TEST_P(PlayFailure, StopsWithStatusOne)
{
    const Failure& f = GetParam();
    Played played = PlayOne(f.dialogue);
    EXPECT_EQ(played.status, 1);
    EXPECT_EQ(played.out, f.out);
    EXPECT_EQ(played.err, f.err);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayFailure,
    testing::Values(
        Failure{"a choice with nothing to pick",
                R"([{"sentence": [{"text": "I want", "symbolId": "w"}, {"choices": []}]}])", "",
                "error: convs.json: [0].dialogue[0].sentence[1].choices: a choice needs at least one option, "
                "got an empty list\n"},
        Failure{"a next index outside the dialogue",
                R"([{"sentence": [{"text": "a", "symbolId": "a"}], "next": 1},
                    {"sentence": [{"text": "b", "symbolId": "b"}], "next": 5}])",
                "Left: a\nRight: b\n",
                "error: convs.json: [0].dialogue[1].next: the index 5 is outside the dialogue (it has 2 "
                "sentences, numbered from 0)\n"},
        Failure{"a next of another kind", R"([{"sentence": [], "next": true}])", "",
                "error: convs.json: [0].dialogue[0].next: expected an integer, an object or null, got a "
                "boolean\n"},
        Failure{"a duplicate symbolId, met when the pictures are loaded",
                R"([{"sentence": []}], "vocabulary": {"a": {"symbolId": "x"}, "b": {"symbolId": "x"}})", "",
                "error: convs.json: [0].vocabulary: the symbols \"a\" and \"b\" have the same symbolId "
                "\"x\"\n"}));

TEST(ConversationPlayer, StopsALoopAfterAThousandSentences)
{
    // The only sentence names itself as the next one, so the dialogue has no end of its own.
    Played played = PlayOne(R"([{"sentence": [{"text": "again", "symbolId": "a"}], "next": 0}])");
    EXPECT_EQ(played.status, 1);
    std::string expected;
    // Sides go by the parity of the count, not by the sentence index: the same sentence is said by
    // Left at 0 and by Right at 999, the last turn before the stop.
    for (int i = 0; i < 1000; ++i)
        expected += std::string(i % 2 == 0 ? "Left" : "Right") + ": again\n";
    EXPECT_EQ(played.out, expected + "loop: stopped after 1000 sentences\n");
}

TEST(ConversationPlayer, TellsAnUnknownNameAndAnUnreadableFile)
{
    DataFolder data;
    Played unknown = Play(data.Path(), "Nope");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "error: no conversation named \"Nope\"\n");

    // The folder was readable for the first call, so removing this file is the one change that
    // turns status 1 into status 2.
    data.Remove("convs.json");
    Played missing = Play(data.Path(), "Hello 1");
    EXPECT_EQ(missing.status, 2);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(missing.err.rfind("error: convs.json: cannot read ", 0), 0u) << missing.err;
}

} // namespace
