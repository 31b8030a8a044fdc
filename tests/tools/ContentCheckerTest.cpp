/*
 * Runs ContentChecker over data folders that start as a small working fixture and have a file or
 * two replaced, then compares the reported problems and the exit status with exact expectations.
 * The helpers at the top build JSON text from strings, so that a test spells out just the part it
 * is about. Cases that follow one pattern are rows of a table run by CheckCase; the single tests
 * after it cover positions in files, settings, pictures, slow input and the JSON form. A test
 * writes its files first and checks afterwards, because a report describes the folder as it stood
 * during the call. Exit status 0 stands for a report without errors, 1 for one with errors and 2
 * for a file or folder that could not be read.
 */
#include "check/ContentChecker.h"

#include "DataFolder.h"

#include "media/CardImage.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

using namespace QEL;
using QEL::ToolFixtures::DataFolder;

namespace
{

// Every line but the note on pictures not yet downloaded (the fixtures, with no images/, all get it; it
// has its own test), without their line and column, which ProblemsCarryTheirLineAndColumn checks.
std::vector<std::string> Lines(const CheckReport& report)
{
    std::vector<std::string> lines;
    // Taken by value, because the position is cleared below and the report itself is const.
    for (ContentProblem p : report.Problems())
    {
        if (p.file == "images")
            continue;
        // A problem whose line and column are 0 prints as "error: convs.json: path: ..." with no
        // numbers after the file name, so the tables need not change when a fixture's layout does.
        p.line = p.column = 0;
        lines.push_back(CheckReport::Line(p));
    }
    return lines;
}

// Builds one member of a vocabulary object, not a whole object: the caller supplies the braces and
// commas. The id serves as the key, as the symbolId and as the picture's file name, so Symbol("a")
// has key "a" and a picture a.png. Another ext, such as ".gif", gives a picture URL of a kind the
// checker warns about.
std::string Symbol(const std::string& id, const std::string& ext = ".png")
{
    return R"(")" + id + R"(": {"symbolId": ")" + id + R"(", "symbolUri": "https://p.example.org/s/)" + id +
           ext + R"("})";
}

// Holds the ids of the three phrases below, so a dialogue made of them alone brings no warning
// about cards without a picture.
const std::string Vocabulary = "{" + Symbol("hello") + ", " + Symbol("a") + ", " + Symbol("b") + "}";
const std::string H = R"({"text": "Hello", "symbolId": "hello"})";
const std::string A = R"({"text": "A", "symbolId": "a"})";
// The one phrase of the three marked correct. Multiple-choice cases include it so that the phrase
// has a right answer to pick.
const std::string B = R"({"text": "B", "symbolId": "b", "correct": true})";

// The minimal fixture's conversations with "Hello 1" replaced; "Colours 1" stays so that the topic
// tree still finds it.
std::string Convs(const std::string& dialogue, const std::string& vocabulary = Vocabulary,
                  const std::string& more = "")
{
    // "Hello 1" becomes element [0] and "Colours 1" element [1], which is why the expected paths
    // start with [0]. The text in more goes straight after them, so it has to begin with a comma,
    // and its first conversation is [2], the index named in the case of two conversations of one
    // name.
    std::string colours = R"({"name": "Colours 1", "vocabulary": {)" + Symbol("red") +
                          R"(}, "dialogue": [{"sentence": [{"text": "red", "symbolId": "red"}]}]})";
    return R"([{"name": "Hello 1", "vocabulary": )" + vocabulary + R"(, "dialogue": )" + dialogue + "}, " +
           colours + more + "]";
}

// The argument parents is pasted in as JSON and must be a complete array such as ["talk"]; name,
// id and image are put between quotes here and must hold nothing that needs escaping.
std::string Topic(const std::string& name, const std::string& id, const std::string& parents,
                  const std::string& image = "https://p.example.org/s/topic.png")
{
    return R"({"name": ")" + name + R"(", "type": "topic", "id": ")" + id + R"(", "parents": )" + parents +
           R"(, "image": ")" + image + R"("})";
}

// Differs from Topic in its type and in having no id, so no other entry can name it as a parent.
// The name is the link to convs.json: an offered entry whose name is not found there is an error.
std::string Entry(const std::string& name, const std::string& parents,
                  const std::string& image = "https://p.example.org/s/conv.png")
{
    return R"({"name": ")" + name + R"(", "type": "conversation", "parents": )" + parents +
           R"(, "image": ")" + image + R"("})";
}

// The minimal fixture's topic tree, with more entries after it.
std::string Topics(const std::string& more = "")
{
    // These four entries take the indices [0] to [3], so the first one in more, which has to start
    // with a comma, is [4] in the expected lines. Talk is the top-level topic because its parents
    // are exactly ["QEL"]; Colours and "Hello 1" hang under it, and "Colours 1" under Colours.
    // With nothing added, each topic has an entry and each conversation is offered.
    return "[" + Topic("Talk", "talk", R"(["QEL"])") + ", " + Topic("Colours", "colours", R"(["talk"])") +
           ", " + Entry("Hello 1", R"(["talk"])") + ", " + Entry("Colours 1", R"(["colours"])") + more + "]";
}

// The least a picker needs: a vocabulary, even an empty one, and a first sentence, to which the
// game adds the offered choices. The file must hold two of them, so a case that breaks one puts
// this beside it.
const std::string Selector = R"({"vocabulary": {}, "dialogue": [{"sentence": []}]})";

// One row of the tables: the file to replace, its new text, and everything the checker should then
// say.
struct Case
{
    const char* what;
    // The other files keep the fixture's content, so a problem can also come from this file no
    // longer agreeing with them.
    const char* file;
    std::string text;
    // Compared as a whole and in order, so an extra line, a lost one or two swapped ones fail the
    // case. An empty list asserts that the checker stays silent.
    std::vector<std::string> lines;
    // Follows from the severities: 1 as soon as one line is an error, 0 when there are just
    // warnings, notes or nothing.
    int status;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. It has to stay in
// the namespace of Case, or a failing case would be shown as raw bytes instead of its description.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.what;
}

class CheckCase : public testing::TestWithParam<Case>
{
};

// Each case gets a DataFolder of its own, so no case sees the file another one wrote. Comparing
// the exit status as well catches a line that has the right words but is counted with the wrong
// severity.
TEST_P(CheckCase, ReportsExactlyTheseLines)
{
    const Case& c = GetParam();
    DataFolder data;
    data.Write(c.file, c.text);
    CheckReport report = ContentChecker::Check(data.Path());
    EXPECT_EQ(Lines(report), c.lines);
    EXPECT_EQ(report.ExitStatus(), c.status);
}

// The ending of a printed line whose problem carries the conversation's name. Problems of a file
// as a whole, such as a picker file with one picker, have no such ending.
const std::string InHello = " (in \"Hello 1\")";

// Cases with an error end with status 1; the opinion case with two multiple-choice phrases sits
// among them as a counterpart that must stay silent with 0. Several cases also pin what is not
// said: where a first sentence's next is 1.5, the second sentence is not called unreached, since
// where the first leads is unknown. For the indices, a dialogue of 3 sentences accepts 0 to 2, so
// 7 and -2 are errors, while -1 belongs to the warnings. Parents ["QEL", "other"] do not make a
// top-level topic, because the list must be exactly ["QEL"].
INSTANTIATE_TEST_SUITE_P(
    Errors, CheckCase,
    testing::Values(
        Case{"a member of the wrong type, told by the reader",
             "convs.json",
             Convs(R"([{"sentence": [{"text": 5, "symbolId": "hello"}], "opinion": "yes"}])"),
             {"error: convs.json: [0].dialogue[0].sentence[0].text: expected a string or null, got an "
              "integer" +
                  InHello,
              "error: convs.json: [0].dialogue[0].opinion: expected true, false or null, got a string" +
                  InHello},
             1},
        Case{
            "a next of another kind",
            "convs.json",
            Convs("[{\"sentence\": [" + H + R"(], "next": "one"}])"),
            {"error: convs.json: [0].dialogue[0].next: expected an integer, an object or null, got a string" +
             InHello},
            1},
        Case{"a first sentence that cannot be built: where it leads is unknown, so nothing is called "
             "unreached",
             "convs.json",
             Convs("[{\"sentence\": [" + H + R"(], "next": 1.5}, {"sentence": [)" + H + "]}]"),
             {"error: convs.json: [0].dialogue[0].next: expected an integer, an object or null, got a number "
              "with "
              "a fraction or exponent" +
              InHello},
             1},
        Case{"next indices outside the dialogue, on every branch",
             "convs.json",
             Convs("[{\"sentence\": [" + H + ", {\"choices\": [" + A + ", " + B +
                   R"(]}], "next": {"a": 1, "b": 2}}, {"sentence": [)" + H +
                   R"(], "next": 7}, {"sentence": [)" + H + R"(], "next": -2}])"),
             {"error: convs.json: [0].dialogue[1].next: the index 7 is outside the dialogue, whose 3 "
              "sentences are "
              "numbered from 0" +
                  InHello,
              "error: convs.json: [0].dialogue[2].next: the index -2 is outside the dialogue, whose 3 "
              "sentences "
              "are numbered from 0" +
                  InHello},
             1},
        Case{"a next object without a member for an option",
             "convs.json",
             Convs("[{\"sentence\": [{\"choices\": [" + A + ", " + B +
                   R"(]}], "next": {"a": 1}}, {"sentence": [)" + H + "]}]"),
             {"error: convs.json: [0].dialogue[0].next: has no member \"b\" for the chosen option (its "
              "members: \"a\"; "
              "the symbol ids of the sentence's options: \"a\", \"b\"; matched exactly, letter case "
              "included)" +
              InHello},
             1},
        Case{"a next object that maps an option to something else than an index",
             "convs.json",
             Convs("[{\"sentence\": [{\"choices\": [" + A + ", " + B +
                   R"(]}], "next": {"a": 1, "b": "x"}}, {"sentence": [)" + H + "]}]"),
             {"error: convs.json: [0].dialogue[0].next.b: expected an integer index, got a string" + InHello},
             1},
        Case{"an empty dialogue",
             "convs.json",
             Convs("[]"),
             {"error: convs.json: [0].dialogue: expected at least one sentence, got an empty list" + InHello},
             1},
        Case{"two symbols with one symbolId",
             "convs.json",
             Convs("[{\"sentence\": [" + H + "]}]",
                   "{" + Symbol("hello") +
                       R"(, "hi": {"symbolId": "hello", "symbolUri": "https://p.example.org/s/hi.png"}})"),
             {"error: convs.json: [0].vocabulary.hi: the symbols \"hello\" and \"hi\" have the same symbolId "
              "\"hello\": the game stops when it loads the conversation's pictures" +
              InHello},
             1},
        Case{"a choice without options",
             "convs.json",
             Convs("[{\"sentence\": [" + H + R"(, {"choices": []}]}])"),
             {"error: convs.json: [0].dialogue[0]: this sentence can never be sent: after \"Hello\", the "
              "phrase "
              "sentence[1] has no options left to pick" +
              InHello},
             1},
        Case{"an opinion with two multiple-choice phrases: two slots filled, every phrase answered, sendable",
             "convs.json",
             Convs("[{\"sentence\": [{\"multipleChoice\": [" + A + "]}, {\"multipleChoice\": [" + B +
                   R"(]}], "opinion": true}])"),
             {},
             0},
        Case{"chosen picker-type phrases that name nothing",
             "convs.json",
             Convs(R"([{"sentence": [{"choices": [
                 {"text": "Hello 1", "symbolId": "a", "type": "Conversation"},
                 {"text": "Goodbye 1", "symbolId": "a", "type": "Conversation"},
                 {"text": "Talk", "symbolId": "b", "type": "Topic"},
                 {"text": "Shapes", "symbolId": "b", "type": "Topic"}]}]}])"),
             {"error: convs.json: [0].dialogue[0].sentence[0].choices[1].text: choosing this phrase of type "
              "\"Conversation\" plays the conversation named \"Goodbye 1\", but convs.json has none of that "
              "name" +
                  InHello,
              "error: convs.json: [0].dialogue[0].sentence[0].choices[3].text: choosing this phrase of type "
              "\"Topic\" opens the topic named \"Shapes\", but topicsandconvs.json has none of that name" +
                  InHello},
             1},
        Case{"a picker file of one picker",
             "convselectors.json",
             "[" + Selector + "]",
             {"error: convselectors.json: the file has 1 picker conversations; the game needs two: the "
              "top-level "
              "picker first, then the topic picker"},
             1},
        Case{"a picker without a first sentence or a vocabulary",
             "convselectors.json",
             R"([{"dialogue": [{"sentence": []}]}, {"vocabulary": {}, "dialogue": []}])",
             {"error: convselectors.json: [0]: missing required member \"vocabulary\" (an object of symbols)",
              "error: convselectors.json: [1].dialogue: the picker has no first sentence, to which the game "
              "adds "
              "the offered choices"},
             1},
        Case{"a picker whose next object does not know the offered pictures",
             "convselectors.json",
             R"([{"vocabulary": {}, "dialogue": [{"sentence": [], "next": {"x": 0}}]}, )" + Selector + "]",
             {"error: convselectors.json: [0].dialogue[0].next: has no member \"openmoji/talk.png\" for the "
              "chosen option (its members: \"x\"; the symbol ids of the sentence's options: "
              "\"openmoji/talk.png\"; "
              "matched exactly, letter case included)"},
             1},
        Case{
            "no top-level topic",
            "topicsandconvs.json",
            "[" + Topic("Talk", "talk", R"(["QEL", "other"])") + "]",
            {"error: topicsandconvs.json: no top-level topic: no entry of type \"topic\" has parents exactly "
             "[\"QEL\"], so the first picker would offer nothing",
             "warning: topicsandconvs.json: [0]: never offered: none of its parents is the id of a topic "
             "that "
             "the pickers reach (in \"Talk\")"},
            1},
        Case{"an offered entry whose image has one piece",
             "topicsandconvs.json",
             Topics(", " + Entry("Hello 1", R"(["colours"])", "hello.png")),
             {"error: topicsandconvs.json: [4]: the image \"hello.png\" has fewer than two \"/\"-pieces: its "
              "card's symbol id is made of the last two" +
              InHello},
             1},
        Case{"an offered conversation that convs.json does not have",
             "topicsandconvs.json",
             Topics(", " + Entry("Goodbye 1", R"(["talk"])")),
             {"error: topicsandconvs.json: [4]: no conversation named \"Goodbye 1\" in convs.json: choosing "
              "it "
              "shows this problem on the screen and goes back to the top-level picker (in \"Goodbye 1\")"},
             1},
        Case{"an offered topic with nothing under it",
             "topicsandconvs.json",
             Topics(", " + Topic("Empty", "empty", R"(["talk"])")),
             {"error: topicsandconvs.json: [4]: opening this topic shows an empty picker: no entry lists its "
              "id "
              "\"empty\" in its parents (in \"Empty\")"},
             1},
        Case{"topics that would open themselves for ever",
             "topicsandconvs.json",
             Topics(", " + Topic("Loop", "loop", R"(["talk", "loop"])") + ", " +
                    Topic("Top", "QEL", R"(["talk"])")),
             {"error: topicsandconvs.json: [4]: the topic lists its own id \"loop\" in its parents: opening "
              "it "
              "would offer itself, for ever (in \"Loop\")",
              "error: topicsandconvs.json: [5]: the topic's id is \"QEL\", the top level's: opening it would "
              "show the top level again inside itself, for ever (in \"Top\")"},
             1},
        Case{"a topic without a name",
             "topicsandconvs.json",
             Topics(R"(, {"type": "topic", "id": "x", "parents": ["nowhere"]})"),
             {"error: topicsandconvs.json: [4]: the topic has no name: the game indexes topics by name and "
              "stops "
              "at start-up",
              "warning: topicsandconvs.json: [4]: never offered: none of its parents is the id of a topic "
              "that "
              "the pickers reach"},
             1}));

// Every case here ends with status 0, those that expect no line or a note included. An index of -1
// ends the conversation and so gives just a warning. In the last case topic A has five entries
// (two conversations and the topics F, G and H) and there are five top-level topics, so both
// counts pass the four that a picker shows. F, G and H each get a conversation of their own,
// because a topic without entries would be an error and change the status.
INSTANTIATE_TEST_SUITE_P(
    Warnings, CheckCase,
    testing::Values(
        Case{"-1 as a next, and as a next object's index: the conversation ends there",
             "convs.json",
             Convs("[{\"sentence\": [" + H + ", {\"choices\": [" + A + ", " + B +
                   R"(]}], "next": {"a": 1, "b": -1}}, {"sentence": [)" + H + R"(], "next": -1}])"),
             {"warning: convs.json: [0].dialogue[0].next: the index -1 for \"b\" is no sentence: -1 ends the "
              "conversation here, as a missing or null next does (leave it out to say so)" +
                  InHello,
              "warning: convs.json: [0].dialogue[1].next: the index -1 is no sentence: -1 ends the "
              "conversation here, as a missing or null next does (leave it out to say so)" +
                  InHello},
             0},
        Case{
            "a sentence that nothing leads to",
            "convs.json",
            Convs("[{\"sentence\": [" + H + "]}, {\"sentence\": [" + H + "]}]"),
            {"warning: convs.json: [0].dialogue[1]: no way through the dialogue reaches this sentence: it is "
             "never played" +
             InHello},
            0},
        Case{
            "phrases whose pictures the vocabulary lacks",
            "convs.json",
            Convs(
                R"([{"sentence": [{"text": "zebra", "symbolId": "zebra"}, {"choices": [{"text": "no id"}]}]}])"),
            {"warning: convs.json: [0].dialogue[0].sentence[0].symbolId: the symbol \"zebra\" is not in the "
             "vocabulary: its card shows no picture" +
                 InHello,
             "warning: convs.json: [0].dialogue[0].sentence[1].choices[0]: the phrase has no symbolId: its "
             "card "
             "shows no picture" +
                 InHello},
            0},
        Case{"a picture that is never downloaded",
             "convs.json",
             Convs("[{\"sentence\": [" + H + "]}]", "{" + Symbol("hello", ".gif") + "}"),
             {"warning: convs.json: [0].vocabulary.hello.symbolUri: the picture URL has neither \".png\" nor "
              "\".svg\", so the game never downloads it and its card shows only its text (a JPEG picture is "
              "kept when its URL names \".png\")" +
              InHello},
             0},
        Case{
            "two conversations of one name",
            "convs.json",
            Convs("[{\"sentence\": [" + H + "]}]", Vocabulary,
                  R"(, {"name": "Hello 1", "vocabulary": {}, "dialogue": [{"sentence": []}]})"),
            {"warning: convs.json: [0]: another conversation of this name comes later, at [2], and is played "
             "instead of this one" +
             InHello},
            0},
        Case{"a dialogue that cannot end",
             "convs.json",
             Convs("[{\"sentence\": [" + H + R"(], "next": 1}, {"sentence": [)" + H + R"(], "next": 0}])"),
             {"warning: convs.json: [0].dialogue[0]: no way from this sentence leads to the end: the "
              "conversation "
              "loops without end" +
              InHello},
             0},
        Case{"both multiple choices answered right at once: every phrase is answered, so it can be sent",
             "convs.json",
             Convs("[{\"sentence\": [{\"multipleChoice\": [" + A + ", " + B + "]}, {\"multipleChoice\": [" +
                   A + ", " + B + "]}]}]"),
             {},
             0},
        Case{
            "entries that no picker offers",
            "topicsandconvs.json",
            Topics(", " + Entry("Hello 1", R"(["QEL"])") + ", " + Entry("Hello 1", R"(["nowhere"])")),
            {"warning: topicsandconvs.json: [4]: never offered: the first picker offers topics only, never a "
             "conversation" +
                 InHello,
             "warning: topicsandconvs.json: [5]: never offered: none of its parents is the id of a topic "
             "that "
             "the pickers reach" +
                 InHello},
            0},
        Case{"two topics of one name",
             "topicsandconvs.json",
             Topics(", " + Topic("Colours", "colours", R"(["nowhere"])")),
             {"warning: topicsandconvs.json: [1]: another topic of this name comes later, at [4]; choosing "
              "either "
              "opens the entries under that later topic's id (in \"Colours\")",
              "warning: topicsandconvs.json: [4]: never offered: none of its parents is the id of a topic "
              "that the "
              "pickers reach (in \"Colours\")"},
             0},
        Case{"an offered picture that is never downloaded",
             "topicsandconvs.json",
             Topics(", " + Entry("Colours 1", R"(["talk"])", "https://p.example.org/s/colours.jpg")),
             {"warning: topicsandconvs.json: [4]: the picture URL has neither \".png\" nor \".svg\", so the "
              "game never downloads it and its card shows only its text (a JPEG picture is kept when its URL "
              "names \".png\") (in \"Colours 1\")"},
             0},
        Case{"more than four entries: four shown at random",
             "topicsandconvs.json",
             "[" + Topic("A", "a", R"(["QEL"])") + ", " + Topic("B", "b", R"(["QEL"])") + ", " +
                 Topic("C", "c", R"(["QEL"])") + ", " + Topic("D", "d", R"(["QEL"])") + ", " +
                 Topic("E", "e", R"(["QEL"])") + ", " + Entry("Hello 1", R"(["a", "b", "c", "d", "e"])") +
                 ", " + Entry("Colours 1", R"(["a", "b", "c", "d", "e"])") + ", " +
                 Topic("F", "f", R"(["a"])") + ", " + Topic("G", "g", R"(["a"])") + ", " +
                 Topic("H", "h", R"(["a"])") + ", " + Entry("Hello 1", R"(["f", "g", "h"])") + "]",
             {"note: topicsandconvs.json: 5 top-level topics: the first picker shows four of them, chosen at "
              "random each time",
              "note: topicsandconvs.json: [0]: 5 entries under this topic: its picker shows four of them, "
              "chosen "
              "at random each time (in \"A\")"},
             0}));

TEST(ContentChecker, FindsNothingInTheMinimalFixture)
{
    // The baseline for the tables: the untouched fixture yields no line, so whatever a case
    // reports comes from the file it replaced.
    DataFolder data;
    CheckReport report = ContentChecker::Check(data.Path());
    EXPECT_EQ(Lines(report), std::vector<std::string>{});
    EXPECT_EQ(report.ExitStatus(), 0);
}

// Every problem with a path points at its value as an editor counts lines and columns (bytes); a
// missing member at its object, a member named in another letter case where the reader found it,
// a syntax error where the syntax check found it.
TEST(ContentChecker, ProblemsCarryTheirLineAndColumn)
{
    // The replaced convs.json has no "Colours 1", so the topic tree's entry [3] names a
    // conversation that does not exist; that is the last of the four problems. Columns count from
    // 1: in the fourth line five spaces, the six characters of "Next" with its quotes, a colon and
    // a space come before the value, which puts it at column 14. The path says next in lower case,
    // though the file has "Next".
    DataFolder data;
    data.Write("convs.json", "[{\"name\": \"Hello 1\", \"vocabulary\": " + Vocabulary +
                                 ",\n  \"dialogue\": [\n    {\"sentence\": [" + H +
                                 "],\n     \"Next\": \"x\"},\n" +
                                 "    {\"sentence\": [{\"text\": 5,   \"symbolId\": \"a\"}]}]}]");
    // The settings lie directly in the data folder. The temporary stream closes at the end of the
    // statement, so the text is on disk before the check reads it. The tab counts as one column:
    // tab, ten characters, colon and space put -1 at column 14.
    std::ofstream(data.Path() + "/settings.json") << "{\n\t\"holdTime\": -1\n}";
    const CheckReport report = ContentChecker::Check(data.Path());
    // Each line up to its path: "severity: file:line:column: path".
    std::vector<std::string> places;
    for (const ContentProblem& p : report.Problems())
    {
        if (p.file == "images")
            continue; // the note on pictures not yet downloaded has no place in a file
        const std::string line = CheckReport::Line(p);
        size_t cut = 0;
        // Looks for a colon followed by a space, so the colons inside "convs.json:5:28" do not
        // count. The first match ends the severity, the second the place and the third the path.
        // The test against npos is needed because npos + 1 wraps to 0 and the search would start
        // again from the front.
        for (int i = 0; i < 3 && cut != std::string::npos; ++i)
            cut = line.find(": ", cut + 1);
        places.push_back(line.substr(0, cut));
    }
    // The order is part of the expectation: the wrong type found while reading convs.json comes
    // first, then the setting, and then what is found by following the dialogue and the topic
    // tree.
    EXPECT_EQ(places, (std::vector<std::string>{"error: convs.json:5:28: [0].dialogue[1].sentence[0].text",
                                                "warning: settings.json:2:14: holdTime",
                                                "error: convs.json:4:14: [0].dialogue[0].next",
                                                "error: topicsandconvs.json:8:3: [3]"}));

    // The position is that of the comma, not of the bracket after it. The second line holds 21
    // characters before the comma, so its column is 22; with the two bytes of the first line it
    // has 23 bytes before it, which is the byte number in the message, counted from 0.
    data.Write("convs.json", "[\n  {\"name\": \"Hello 1\"},\n]");
    const CheckReport broken = ContentChecker::Check(data.Path());
    // Calling front() on an empty list is undefined, so the test has to stop here if nothing was
    // reported. Just the first problem is looked at, because the folder still holds the bad
    // settings.json from above.
    ASSERT_FALSE(broken.Problems().empty());
    EXPECT_EQ(
        CheckReport::Line(broken.Problems().front()),
        "error: convs.json:2:22: invalid JSON at line 2, column 22 (byte 23): a trailing comma before ']': "
        "JSON allows none, remove it");
    std::ostringstream json;
    broken.PrintJson(json);
    // The JSON form gives the position as two numbers of its own, besides the words in the
    // message.
    EXPECT_NE(json.str().find(R"("line": 2, "column": 22)"), std::string::npos) << json.str();
}

TEST(ContentChecker, WarnsOfEachBadSettingWithItsPathAndKeepsTheExitStatus)
{
    DataFolder data;
    // The value false for tapToSend is fine here: it draws a warning just in combination with
    // releaseActivates, so holdTime is the one bad setting.
    std::ofstream(data.Path() + "/settings.json") << R"({"holdTime": "long", "tapToSend": false})";
    CheckReport report = ContentChecker::Check(data.Path());
    ASSERT_EQ(Lines(report).size(), 1u);
    // Lines leaves out the note on pictures, but Problems() still contains it. Taking the front
    // relies on the settings problem coming before that note.
    const ContentProblem& p = report.Problems().front();
    EXPECT_EQ(p.severity, ContentProblem::Severity::Warning);
    EXPECT_EQ(p.file, "settings.json");
    EXPECT_EQ(p.path, "holdTime");
    EXPECT_EQ(p.message, "expected a number of seconds, got a string; the default 0 is used");
    EXPECT_EQ(report.ExitStatus(), 0);
}

// A player's settings live in their profile folder: that file is the one checked and located, the
// data folder's left alone.
TEST(ContentChecker, ChecksTheProfilesSettingsWhereOneIsGiven)
{
    DataFolder data;
    DataFolder profile;
    // Both folders get a bad setting under different names, so the name in the report tells which
    // of the two files was read.
    std::ofstream(data.Path() + "/settings.json") << R"({"holdTime": "long"})";
    std::ofstream(profile.Path() + "/settings.json") << "{\n  \"cardScale\": \"big\"\n}";
    const CheckReport report = ContentChecker::Check(data.Path(), true, 10, profile.Path());
    ASSERT_EQ(Lines(report).size(), 1u);
    // The first 38 characters are the severity, file, position and path: 9 for "warning: ", 13 for
    // the file name, 5 for ":2:16", 2 for the separator and 9 for cardScale. The message after
    // them is left open.
    EXPECT_EQ(CheckReport::Line(report.Problems().front()).substr(0, 38),
              "warning: settings.json:2:16: cardScale");
    // An empty profile path means no profile and not a folder with an empty name; the data
    // folder's settings are then checked, just as when the argument is left out.
    EXPECT_EQ(Lines(ContentChecker::Check(data.Path(), true, 10, "")).size(), 1u)
        << "no profile: the data folder's";
    EXPECT_NE(CheckReport::Line(ContentChecker::Check(data.Path()).Problems().front()).find("holdTime"),
              std::string::npos);
}

// The settings form checks a text before it writes it: the same lines, at the same places, as the check
// of the folder holding that text as its settings.json, a syntax error included.
TEST(ContentChecker, ASettingsTextIsCheckedAsTheFileWouldBe)
{
    // The texts stand for three outcomes: a wrong type together with a combination that touch
    // cannot play, no problem at all, and a trailing comma that stops the parsing.
    for (const char* text :
         {"{\n  \"holdTime\": \"long\",\n  \"releaseActivates\": true, \"tapToPlace\": false\n}",
          "{\"cardScale\": 1.3, \"highContrast\": true}", "{\"cardScale\": 1.3,}"})
    {
        DataFolder data;
        std::ofstream(data.Path() + "/settings.json") << text;
        std::vector<std::string> fromFile, fromText;
        const CheckReport folder = ContentChecker::Check(data.Path());
        // The check of a folder also reports on pictures, so its problems are narrowed to those of
        // settings.json before they are compared. CheckSettings has no folder to look at, and its
        // problems are taken unfiltered, which also proves that they carry the same file name.
        for (const ContentProblem& p : folder.Problems())
            if (p.file == "settings.json")
                fromFile.push_back(CheckReport::Line(p));
        const CheckReport alone = ContentChecker::CheckSettings(text);
        for (const ContentProblem& p : alone.Problems())
            fromText.push_back(CheckReport::Line(p));
        EXPECT_EQ(fromText, fromFile) << text;
    }
    // Two equal lists could both be empty, so the counts are pinned here as well: none for a valid
    // text, one for a single wrong type.
    EXPECT_TRUE(
        ContentChecker::CheckSettings("{\"cardScale\": 1.3, \"highContrast\": true}").Problems().empty());
    EXPECT_EQ(ContentChecker::CheckSettings("{\n  \"holdTime\": \"long\"}").Problems().size(), 1u);
}

// Settings each valid alone, that together leave touch and mouse no way to place a card or send.
TEST(ContentChecker, WarnsOfSettingsThatTouchCannotPlay)
{
    // Pairs a settings text with the paths expected in the report, in order; an empty list means
    // that the combination is playable.
    struct SettingsCase
    {
        const char* settings;
        std::vector<std::string> paths;
    };
    // A warning needs releaseActivates set to true and at least one of the two tap settings set to
    // false, and it is placed at the tap setting. With both off there are two warnings, tapToPlace
    // first. The last two rows hold one half of the condition each and stay silent.
    for (const SettingsCase& c : std::vector<SettingsCase>{
             {R"({"releaseActivates": true, "tapToPlace": false})", {"tapToPlace"}},
             {R"({"releaseActivates": true, "tapToSend": false})", {"tapToSend"}},
             {R"({"releaseActivates": true, "tapToPlace": false, "tapToSend": false})",
              {"tapToPlace", "tapToSend"}},
             {R"({"releaseActivates": true})", {}},
             {R"({"tapToPlace": false, "tapToSend": false})", {}}, // drags and swipes still count
         })
    {
        // Adds the settings text to any failure below, since the loop would otherwise not show
        // which row it was at.
        SCOPED_TRACE(c.settings);
        DataFolder data;
        std::ofstream(data.Path() + "/settings.json") << c.settings;
        const CheckReport report = ContentChecker::Check(data.Path());
        std::vector<std::string> paths;
        for (const ContentProblem& p : report.Problems())
            if (p.file == "settings.json")
            {
                EXPECT_EQ(p.severity, ContentProblem::Severity::Warning);
                // Tells this warning from one about a wrong type or range, which would have the
                // same severity and could have the same path.
                EXPECT_NE(p.message.find("only keys or a switch can"), std::string::npos) << p.message;
                paths.push_back(p.path);
            }
        EXPECT_EQ(paths, c.paths);
        EXPECT_EQ(report.ExitStatus(), 0);
    }
}

// Pictures not yet on the device are told once, as information, with the first few URLs; a picture in
// images/ is not among them, and the exit status stays 0.
TEST(ContentChecker, NotesPicturesNotYetInTheImagesFolder)
{
    DataFolder data;
    data.Write("convs.json", Convs("[{\"sentence\": [" + H + "]}]"));
    // Runs a new check on each call, so the second call sees the picture file written in between.
    // It also asserts status 0 both times: a picture not yet there must not count as an error.
    auto notes = [&] {
        std::vector<ContentProblem> found;
        CheckReport report = ContentChecker::Check(data.Path());
        EXPECT_EQ(report.ExitStatus(), 0);
        for (const ContentProblem& p : report.Problems())
            if (p.file == "images")
                found.push_back(p);
        return found;
    };
    std::vector<ContentProblem> before = notes();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].severity, ContentProblem::Severity::Note);
    EXPECT_NE(before[0].message.find("https://p.example.org/s/hello.png"), std::string::npos)
        << before[0].message;

    std::filesystem::create_directories(data.Path() + "/images");
    const std::string hello = "https://p.example.org/s/hello.png";
    // The name comes from CardImage::LocalFileName instead of being spelled out, so the test
    // follows that function's naming. The content "x" is no picture: the checker goes by the file
    // being there and not by what it holds.
    std::ofstream(data.Path() + "/images/" + CardImage::LocalFileName(hello)) << "x";
    std::vector<ContentProblem> after = notes();
    // The note remains because the other conversation and the topics have pictures too; it just no
    // longer lists this URL.
    ASSERT_EQ(after.size(), 1u) << "the other pictures are still missing";
    EXPECT_EQ(after[0].message.find(hello), std::string::npos) << after[0].message;
}

TEST(ContentChecker, FindsNoErrorOrWarningInTheDemo)
{
    // Reads the demo in the source tree through the path compiled in as QEL_SOURCE_DIR. Notes are
    // allowed, for instance for pictures not downloaded, so the demo may gain topics with more
    // than four entries without failing here.
    CheckReport report = ContentChecker::Check(std::string(QEL_SOURCE_DIR) + "/demo");
    for (const ContentProblem& p : report.Problems())
        EXPECT_EQ(p.severity, ContentProblem::Severity::Note) << CheckReport::Line(p);
    EXPECT_EQ(report.ExitStatus(), 0);
}

// Files made to be slow: one sentence of many phrases, and sentences whose choices multiply the ways.
TEST(ContentChecker, FollowsASentenceOfTwentyThousandPhrasesToItsEnd)
{
    // A phrase {} has neither text nor symbolId. Each gives one warning and counts as a card that
    // can be sent, so the search has to pass all 20000 before it meets the choice without options
    // at index 20000.
    std::string phrases;
    for (int i = 0; i < 20000; ++i)
        phrases += "{}, ";
    DataFolder data;
    data.Write("convs.json", Convs("[{\"sentence\": [" + phrases + R"({"choices": []}]}])"));
    std::vector<std::string> lines = Lines(ContentChecker::Check(data.Path()));
    // Far more slots than a screen shows, said once; the search itself is what this file tries.
    const std::string tooLong =
        "error: convs.json: [0].dialogue[0].sentence: the sentence needs 20001 slots, "
        "more than the 12 a screen shows: the game ends the conversation there" +
        InHello;
    // Where this line stands among the others is left open, so it is counted and then taken out.
    // The count must be asserted first, since erasing the result of a search that found nothing is
    // undefined.
    ASSERT_EQ(std::count(lines.begin(), lines.end(), tooLong), 1);
    lines.erase(std::find(lines.begin(), lines.end(), tooLong));
    // What is left is one warning for each of the 20000 empty phrases, at the same index as its
    // phrase, and then the error about the sentence as a whole.
    ASSERT_EQ(lines.size(), 20001u);
    EXPECT_EQ(lines[19999],
              "warning: convs.json: [0].dialogue[0].sentence[19999]: the phrase has no symbolId: its "
              "card shows no picture" +
                  InHello);
    std::string eight =
        "a card without text, a card without text, a card without text, a card without text, a "
        "card without text, a card without text, a card without text, a card without text";
    // A long list of cards is shortened to its first eight and last eight. Of the 20000 cards
    // before the choice, 20000 - 16 = 19984 are left to be summed up.
    EXPECT_EQ(lines[20000], "error: convs.json: [0].dialogue[0]: this sentence can never be sent: after " +
                                eight + ", 19984 more cards, " + eight +
                                ", the phrase sentence[20000] has no options left to pick" + InHello);
}

TEST(ContentChecker, TriesFortySentencesOfFiveChoicesOfEightOptions)
{
    // Every option maps to the following sentence, but for one option of sentence 20. The last choice
    // phrase answered decides, so 8^5 ways give eight next sentences.
    std::string vocabulary = "{";
    // One choice phrase with the options s0 to s7, reused for all five places of a sentence. Five
    // slots stay below the twelve of a screen, so no error about length joins the expected one.
    std::string choice = R"({"choices": [)";
    for (int o = 0; o < 8; ++o)
    {
        std::string id = "s" + std::to_string(o);
        vocabulary += (o ? ", " : "") + Symbol(id);
        choice += std::string(o ? ", " : "") + R"({"text": ")" + id + R"(", "symbolId": ")" + id + R"("})";
    }
    vocabulary += "}";
    choice += "]}";
    std::string dialogue = "[";
    for (int k = 0; k < 40; ++k)
    {
        dialogue += (k ? ", " : "") + std::string(R"({"sentence": [)");
        for (int c = 0; c < 5; ++c)
            dialogue += (c ? ", " : "") + choice;
        dialogue += "]";
        // The last sentence gets no next, so the conversation can end. With a next it would lead
        // outside the dialogue or back into it, and there would be another line to expect.
        if (k + 1 < 40)
        {
            dialogue += R"(, "next": {)";
            // In sentence 20 the options s0 to s6 lead to 21 and s7 leads to 99. The sentences
            // after it stay reachable through the other seven, so the bad index is the one
            // problem. It is expected once, although thousands of ways of answering end in s7.
            for (int o = 0; o < 8; ++o)
                dialogue += (o ? ", " : "") + ("\"s" + std::to_string(o) + "\": ") +
                            std::to_string(k == 20 && o == 7 ? 99 : k + 1);
            dialogue += "}";
        }
        dialogue += "}";
    }
    dialogue += "]";
    DataFolder data;
    data.Write("convs.json", Convs(dialogue, vocabulary));
    CheckReport report = ContentChecker::Check(data.Path());
    EXPECT_EQ(Lines(report),
              std::vector<std::string>{"error: convs.json: [0].dialogue[20].next: the index 99 is "
                                       "outside the dialogue, whose 40 sentences are numbered "
                                       "from 0" +
                                       InHello});
}

TEST(ContentChecker, SaysWhereItsBoundCutTheSearchShort)
{
    // Three hundred multiple-choice phrases of one to three picks each: far too many states to visit.
    // Where the untried ways lead is unknown, so the sentence after it is not called unreached, nor the
    // loop back to it endless.
    std::string phrases;
    // Each phrase has three options, which makes the 900 slots of the expected error. Their
    // symbols are all in the default vocabulary, so no warning about pictures is added.
    for (int i = 0; i < 300; ++i)
        phrases += std::string(i ? ", " : "") + "{\"multipleChoice\": [" + A + ", " + H + ", " + B + "]}";
    DataFolder data;
    data.Write("convs.json", Convs("[{\"sentence\": [" + phrases + R"(], "next": 1}, {"sentence": [)" + H +
                                   R"(], "next": 0}])"));
    CheckReport report = ContentChecker::Check(data.Path());
    const std::vector<std::string> expected{
        "error: convs.json: [0].dialogue[0].sentence: the sentence needs 900 slots, more than the 12 "
        "a screen shows: the game ends the conversation there" +
            InHello,
        "note: convs.json: [0].dialogue[0]: too many ways of answering this sentence "
        "to try them all: the checker stopped after 19600 states (its bound for a "
        "sentence of this size), so what it reports of this sentence holds for the "
        "ways it tried" +
            InHello};
    EXPECT_EQ(Lines(report), expected);
    // The status 1 comes from the error about the slots; the note about the bound alone would
    // leave it at 0.
    EXPECT_EQ(report.ExitStatus(), 1);
}

TEST(ContentChecker, ReportsEveryFileInOneRun)
{
    DataFolder data;
    // Three different failures, one per file: a trailing comma, a valid file with an object where
    // an array belongs, and a file that is gone. None of them may hide the others.
    data.Write("convs.json",
               "[{\"name\": \"Hello 1\", \"vocabulary\": {}, \"dialogue\": [{\"sentence\": []}],\n"
               "  \"level\": 2,}]");
    data.Write("convselectors.json", "{}");
    data.Remove("topicsandconvs.json");
    CheckReport report = ContentChecker::Check(data.Path());
    std::vector<std::string> lines = Lines(report);
    // Exactly three lines: entries and conversations that can no longer be matched because the
    // other file is broken add nothing of their own.
    ASSERT_EQ(lines.size(), 3u);
    // Calling rfind with position 0 tests whether the line starts with the text; the rest of the
    // message is left open.
    EXPECT_EQ(lines[0].rfind("error: convs.json: invalid JSON at line 2", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "error: convselectors.json: expected an array of conversations, got an object");
    EXPECT_EQ(lines[2].rfind("error: topicsandconvs.json: cannot read ", 0), 0u) << lines[2];
    // An unreadable file outranks the errors of the other two, which alone would give 1.
    EXPECT_EQ(report.ExitStatus(), 2); // a file could not be read at all
}

// Every topic's entries are found in an index made once: each question had been a pass over the whole
// tree, so that 100,000 entries, half of them topics, took a minute (40,000 here, some seconds at most).
TEST(ContentChecker, ChecksATreeOfFortyThousandEntriesBeforeADeadline)
{
    // Hides the function Topics within this test, so the tree is put together from Topic directly.
    constexpr int Topics = 20000;
    std::string tree = "[" + Topic("Topic 0", "t0", R"(["QEL"])");
    // Topic i gets topic (i - 1) / 8 as its parent, eight children to each: 1 to 8 go under t0 and
    // 9 to 16 under t1. All of them can thus be reached from the one top-level topic, and their
    // names and ids differ, so no warning arises.
    for (int i = 1; i < Topics; ++i)
        tree += ",\n" + Topic("Topic " + std::to_string(i), "t" + std::to_string(i),
                              "[\"t" + std::to_string((i - 1) / 8) + "\"]");
    // Gives each topic a conversation, so that those without subtopics do not open an empty
    // picker. The name "Hello 1" is in the fixture's convs.json, which is left as it is.
    for (int i = 0; i < Topics; ++i)
        tree += ",\n" + std::string(R"({"name": "Hello 1", "type": "conversation", "parents": ["t)") +
                std::to_string(i) + R"("], "image": "https://p.example.org/s/hello.png"})";
    DataFolder data;
    data.Write("topicsandconvs.json", tree + "]");

    // On a thread of its own, so that a check far too slow fails here instead of holding the run.
    auto done = std::make_shared<std::promise<CheckReport>>();
    // Has to be taken before the thread starts, as it is the way the result comes back. The
    // promise is held by a shared_ptr that the thread copies, so it still exists if the test gives
    // up waiting and returns first.
    std::future<CheckReport> report = done->get_future();
    // Detached, because a future from std::async would block in its destructor until the check
    // ended and defeat the deadline. The path is copied into the lambda for the same reason as the
    // promise: the thread may outlive the test's locals.
    std::thread([done, path = data.Path()] { done->set_value(ContentChecker::Check(path)); }).detach();
    // Must be an ASSERT: after a timeout, the get() below would wait for as long as the check
    // takes.
    ASSERT_EQ(report.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const CheckReport checked = report.get();
    size_t notes = 0;
    for (const ContentProblem& p : checked.Problems())
    {
        EXPECT_EQ(p.severity, ContentProblem::Severity::Note) << CheckReport::Line(p);
        notes += p.severity == ContentProblem::Severity::Note ? 1 : 0;
    }
    // The topics of more than four entries each, and the pictures not downloaded.
    EXPECT_GT(notes, Topics / 8);
}

TEST(ContentChecker, TellsAMissingFolderApart)
{
    CheckReport report = ContentChecker::Check("/nonexistent/qel-data");
    // One problem for the folder as a whole, and not one for each file that cannot be found in it.
    ASSERT_EQ(report.Problems().size(), 1u);
    EXPECT_EQ(report.ExitStatus(), 2);

    DataFolder data;
    // The data folder itself still exists here, so this covers the case where just its content is
    // gone.
    std::filesystem::remove_all(data.Path() + "/content");
    EXPECT_EQ(ContentChecker::Check(data.Path()).ExitStatus(), 2);
}

TEST(ContentChecker, PrintsTheSameProblemsAsJson)
{
    DataFolder data;
    // The first sentence has no next and ends the conversation, so nothing reaches the second. The
    // counts below leave room for that warning alone: the next "x" of a sentence that is not
    // reached is not reported.
    data.Write("convs.json",
               Convs("[{\"sentence\": [" + H + "]}, {\"sentence\": [" + H + R"(], "next": "x"}])"));
    data.Write("convselectors.json", "[" + Selector + "]");
    CheckReport report = ContentChecker::Check(data.Path());
    std::ostringstream text;
    report.PrintJson(text);

    // The parser owns the parsed tree and items merely refers into it, so the parser has to live
    // as long as the loop and must not parse anything else meanwhile.
    simdjson::dom::parser parser;
    simdjson::dom::array items;
    ASSERT_EQ(parser.parse(text.str()).get(items), simdjson::SUCCESS) << text.str();
    // Checked before the loop, which pairs the two lists by position and indexes Problems()
    // without a bounds check.
    ASSERT_EQ(items.size(), report.Problems().size());
    ASSERT_EQ(items.size(), 3u) << "two problems and the note on pictures not yet downloaded";
    size_t i = 0;
    for (simdjson::dom::element item : items)
    {
        const ContentProblem& p = report.Problems()[i++];
        EXPECT_EQ(std::string(item["severity"].get_string().value()),
                  ContentProblem::SeverityName(p.severity));
        EXPECT_EQ(std::string(item["file"].get_string().value()), p.file);
        EXPECT_EQ(std::string(item["path"].get_string().value()), p.path);
        EXPECT_EQ(std::string(item["message"].get_string().value()), p.message);
        // A problem without a name still has the member in the JSON, with the value null, so a
        // reader of the JSON can count on finding it.
        if (p.name)
            EXPECT_EQ(std::string(item["name"].get_string().value()), *p.name);
        else
            EXPECT_TRUE(item["name"].is_null());
    }
    // Makes sure that both branches of the loop were taken: the first problem belongs to a
    // conversation, while the second, about the picker file, has no name.
    EXPECT_EQ(report.Problems()[0].name, "Hello 1");
    EXPECT_EQ(report.Problems()[0].path, "[0].dialogue[1]");
    EXPECT_FALSE(report.Problems()[1].name.has_value());
}

// A conversation's card shows its name's last word apart as the level: names that end in a word are
// shown and spoken cut short. Digits of any script are a level.
TEST(ContentChecker, WarnsOfAConversationNameWhoseLastWordIsNoNumber)
{
    DataFolder data;
    // The first two end in a word and must be warned of; for "Hello" the last word is the whole
    // name. The others must pass: a plain digit, an Arabic-Indic digit, and a number with spaces
    // around it, which shows that spaces at the end do not hide the level.
    const std::vector<std::string> names = {"Food: I want", "Hello", "Food: I want 2", "العربية ١",
                                            " Fruit 3  "};
    std::string more;
    std::string convs;
    for (const std::string& name : names)
    {
        // Each name goes into both files: an entry in the tree makes the card offered, and a
        // conversation of the same name keeps the checker from reporting that it does not exist.
        more += ", " + Entry(name, R"(["talk"])");
        convs += R"(, {"name": ")" + name + R"(", "vocabulary": {}, "dialogue": [{"sentence": []}]})";
    }
    data.Write("convs.json", Convs("[{\"sentence\": [" + H + "]}]", Vocabulary, convs));
    data.Write("topicsandconvs.json", Topics(more));
    const CheckReport report = ContentChecker::Check(data.Path());
    // The note counts seven entries under Talk: Colours and "Hello 1" from the fixture and the
    // five added here. Those start at index [4], so the two bad names are [4] and [5].
    EXPECT_EQ(
        Lines(report),
        (std::vector<std::string>{
            "note: topicsandconvs.json: [0]: 7 entries under this topic: its picker shows four of them, "
            "chosen at random each time (in \"Talk\")",
            "warning: topicsandconvs.json: [4]: the card shows the last word of a conversation's name as "
            "its level (\"Level want\") and leaves it out of the caption and of what is spoken: end the "
            "name with the level's number (\"Food: I want 1\") (in \"Food: I want\")",
            "warning: topicsandconvs.json: [5]: the card shows the last word of a conversation's name as "
            "its level (\"Level Hello\") and leaves it out of the caption and of what is spoken: end the "
            "name with the level's number (\"Hello 1\") (in \"Hello\")"}));
    EXPECT_EQ(report.ExitStatus(), 0);
}

// A syntax error quotes the byte it met; a file that is not UTF-8 must still give a UTF-8 report, and
// its JSON form the same text.
TEST(ContentChecker, ShowsBytesThatAreNotUtf8AsEscapesInTextAndJson)
{
    // A piece of text that is not UTF-8, and the escape by which its first byte should appear in
    // the message.
    struct Bytes
    {
        std::string raw, shown; // the message quotes the first byte
    };
    // Four ways of not being UTF-8: a byte that occurs in no sequence, a lead byte followed by the
    // digit 1 instead of a continuation byte, an encoded surrogate, and the start of a sequence
    // beyond U+10FFFF. The last two need more than a look at the first byte to be recognised.
    for (const Bytes& b : {Bytes{"\xff", "\\xff"}, Bytes{"\xc3", "\\xc3"}, Bytes{"\xed\xa0\x80", "\\xed"},
                           Bytes{"\xf4\x90", "\\xf4"}})
    {
        DataFolder data;
        // The bytes stand where a value should begin, so the syntax error falls on the first of
        // them and the message has to quote it.
        data.Write("convs.json", "[{\"name\": \"Hello 1\", \"level\": " + b.raw + "1}]");
        CheckReport report = ContentChecker::Check(data.Path());
        std::ostringstream text, json;
        report.PrintText(text);
        report.PrintJson(json);
        // Checked on the whole output, since one raw byte anywhere would make the report invalid
        // as UTF-8.
        EXPECT_TRUE(simdjson::validate_utf8(text.str())) << b.shown;
        EXPECT_NE(text.str().find("'" + b.shown), std::string::npos) << text.str();

        simdjson::dom::parser parser;
        simdjson::dom::array items;
        ASSERT_EQ(parser.parse(json.str()).get(items), simdjson::SUCCESS) << b.shown;
        // The message is compared after the JSON is parsed, when the doubled backslash of the JSON
        // string is a single one again, as in the text form.
        const std::string message(items.at(0)["message"].get_string().value());
        EXPECT_NE(message.find("'" + b.shown), std::string::npos) << message;
        EXPECT_NE(text.str().find(message), std::string::npos) << "the JSON says what the text says";
    }
}

} // namespace
