/*
 * Feeds JSON to ContentReader, as text and as files, and compares the conversations and topics it
 * returns, or the exact wording of the ContentError it raises, with what is expected. A parse
 * works in one of two ways: given a list of problems, it adds content errors to it and reads on;
 * without one, it throws the first. Every error carries the file's name and, for a content error
 * inside the JSON, the path of the faulty value, such as [0].dialogue[1], so most checks compare
 * those strings literally. Tests that need real files make a directory named after the process id
 * and remove it at their end, so that test processes running at the same time do not collide.
 */
#include "model/ContentReader.h"

#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace QEL;
using QEL::Fixtures::OneConversation;

namespace
{

// Passes no problem list, so the parse throws at its first content error and the message comes
// back as a string. Only ContentError is caught: another exception type escapes and fails the
// calling test instead of passing as a message. The fixed name convs.json is the prefix that the
// expected messages start with.
std::string ErrorOf(const std::string& json, bool namesRequired = true)
{
    try
    {
        ContentReader::ParseConversations(json, "convs.json", namesRequired);
    }
    catch (const ContentError& e)
    {
        return e.what();
    }
    return "no error";
}

// The counterpart of ErrorOf for the topic tree, whose parser has no switch for required names.
std::string TopicsErrorOf(const std::string& json)
{
    try
    {
        ContentReader::ParseTopics(json, "topicsandconvs.json");
    }
    catch (const ContentError& e)
    {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(ContentReaderTest, ReadsAConversationWithEveryField)
{
    auto c = OneConversation(R"({
        "name": "Breakfast", "ownerId": "o1", "imageUri": "http://x/b.png", "categories": ["food", "morning"],
        "level": "2", "authorNote": "ignored",
        "vocabulary": { "k1": { "symbolId": "cat", "symbolUri": "http://x/cat.png" },
                        "k2": { "symbolId": "dog", "symbolUri": "http://x/dog.png" } },
        "dialogue": [
            { "sentence": [ { "text": "I", "symbolId": "i", "type": "pronoun", "correct": true },
                            { "choices": [ { "text": "a" }, { "text": "b" } ],
                              "multipleChoice": [ { "text": "c", "correct": null } ] } ],
              "next": 1, "opinion": true },
            { "sentence": [], "next": { "cat": 0, "dog": 1 } },
            { "sentence": [], "next": null }
        ] })");

    EXPECT_EQ(c->name, "Breakfast");
    EXPECT_EQ(c->ownerId, "o1");
    EXPECT_EQ(c->imageUri, "http://x/b.png");
    EXPECT_EQ(c->categories, (std::vector<std::string>{"food", "morning"}));
    EXPECT_EQ(c->level, "2");
    ASSERT_EQ(c->vocabulary.size(), 2u);
    EXPECT_EQ(c->vocabulary.begin()->first, "k1");
    EXPECT_EQ(c->vocabulary.Find("k2")->symbolId, "dog");
    EXPECT_EQ(c->vocabulary.Find("k2")->symbolUri, "http://x/dog.png");

    ASSERT_EQ(c->dialogue.size(), 3u);
    const Sentence& s0 = c->dialogue[0];
    EXPECT_EQ(s0.opinion, true);
    ASSERT_TRUE(s0.next.IsInteger());
    EXPECT_EQ(s0.next.AsInteger(), 1);
    ASSERT_EQ(s0.sentence.size(), 2u);
    EXPECT_EQ(s0.sentence[0].text, "I");
    EXPECT_EQ(s0.sentence[0].symbolId, "i");
    EXPECT_EQ(s0.sentence[0].type, "pronoun");
    EXPECT_EQ(s0.sentence[0].correct, true);
    ASSERT_TRUE(s0.sentence[1].choices && s0.sentence[1].multipleChoice);
    EXPECT_EQ(s0.sentence[1].choices->at(1).text, "b");
    // A null member reads like a missing one: the optional stays empty rather than becoming false.
    // The same phrase holds choices and multipleChoice side by side, and neither list replaces the
    // other.
    EXPECT_FALSE(s0.sentence[1].multipleChoice->at(0).correct.has_value());

    // The object outlives the parser that read it.
    ASSERT_TRUE(c->dialogue[1].next.IsObject());
    EXPECT_EQ(c->dialogue[1].next.AsObject()->Find("dog")->ToInt32(), 1);
    // An explicit null for next ends up in the same state as leaving next out.
    EXPECT_TRUE(c->dialogue[2].next.IsAbsent());
    EXPECT_EQ(c->sourceFile, "convs.json");
    EXPECT_EQ(c->sourcePath, "[0]");
}

TEST(ContentReaderTest, MatchesMembersExactlyFirstThenIgnoringCase)
{
    struct Case
    {
        const char* members;
        std::optional<std::string> text;
    };
    // An exact spelling wins whatever the order: it replaces a loose match that came before it
    // (third case) and is not replaced by one that comes after it (fourth case). A null gives an
    // empty optional, not an empty string.
    const Case cases[] = {
        {R"("text":"exact")", "exact"},
        {R"("TEXT":"loose")", "loose"},
        {R"("Text":"loose","text":"exact")", "exact"},
        {R"("text":"exact","tExt":"loose")", "exact"},
        {R"("text":null)", std::nullopt},
        {R"("txt":"other")", std::nullopt},
    };
    for (const Case& c : cases)
    {
        Phrase p = Fixtures::PhraseFrom(std::string("{") + c.members + "}");
        EXPECT_EQ(p.text, c.text) << c.members;
    }
}

TEST(ContentReaderTest, HoldsEachKindOfNextAsTheFileGivesIt)
{
    // Each element has a different kind of next, and the parse must accept them all, because a
    // wrong kind is recorded in the value and not reported as a content error. The string "2" is
    // not converted to a number. 18446744073709551615 is 2^64 - 1, beyond a signed 64-bit integer;
    // cast to one it would become -1, which is a proper value in the element after it, so it has
    // to come back as invalid.
    auto c = OneConversation(R"({"name":"n","vocabulary":{},"dialogue":[
        {"sentence":[],"next":3}, {"sentence":[]}, {"sentence":[],"next":"2"}, {"sentence":[],"next":2.5},
        {"sentence":[],"next":[1]}, {"sentence":[],"next":true}, {"sentence":[],"next":18446744073709551615},
        {"sentence":[],"next":-1}]})");
    const auto& d = c->dialogue;
    EXPECT_EQ(d[0].next.AsInteger(), 3);
    EXPECT_TRUE(d[1].next.IsAbsent());
    EXPECT_EQ(d[2].next.Found(), "a string");
    EXPECT_EQ(d[3].next.Found(), "a number with a fraction or exponent");
    EXPECT_EQ(d[4].next.Found(), "an array");
    EXPECT_EQ(d[5].next.Found(), "a boolean");
    EXPECT_TRUE(d[6].next.IsInvalid());
    EXPECT_EQ(d[7].next.AsInteger(), -1);
}

// The names run b, then a, so a reader that sorted its result would be noticed. The three bytes EF
// BB BF before the bracket are the UTF-8 byte order mark, which is not JSON and has to be passed
// over before parsing.
TEST(ContentReaderTest, SkipsAByteOrderMarkAndKeepsFileOrder)
{
    auto all =
        ContentReader::ParseConversations("\xEF\xBB\xBF[{\"name\":\"b\",\"vocabulary\":{},\"dialogue\":[]},{"
                                          "\"name\":\"a\",\"vocabulary\":{},\"dialogue\":[]}]",
                                          "convs.json", true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->name, "b");
    EXPECT_EQ(all[1]->name, "a");
    EXPECT_EQ(all[1]->sourcePath, "[1]");
}

TEST(ContentReaderTest, ReadsTopicTreeEntries)
{
    // The last entry holds nothing but "Parents". Since parents is required, the entry is accepted
    // only because member names also match without regard to case, and an empty array is enough.
    // The other members may be missing, as the id is in the second entry.
    auto entries = ContentReader::ParseTopics(R"([
        {"name":"Food","image":"http://x/topics/food.png","type":"topic","nid":"9","id":"t1","parents":["QEL"],
         "children":["c1"]},
        {"name":"Breakfast","image":"http://x/convs/b.png","type":"conversation","parents":["t1","QEL"]},
        {"Parents":[]}
    ])",
                                              "topicsandconvs.json");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].type, "topic");
    EXPECT_EQ(entries[0].id, "t1");
    EXPECT_EQ(entries[0].parents, std::vector<std::string>{"QEL"});
    EXPECT_EQ(entries[0].children, std::vector<std::string>{"c1"});
    EXPECT_EQ(entries[1].parents, (std::vector<std::string>{"t1", "QEL"}));
    EXPECT_FALSE(entries[1].id.has_value());
    EXPECT_TRUE(entries[2].parents.empty());
}

TEST(ContentReaderTest, NamesTheFileThePathAndWhatWasWrong)
{
    struct Case
    {
        std::string json;
        std::string message;
    };
    // A valid rest of a conversation, so that a case built with it has only the fault it adds
    // itself.
    const std::string ok = R"("vocabulary":{},"dialogue":[{"sentence":[]}])";
    const Case cases[] = {
        {R"([{"name":5,)" + ok + "}]", "convs.json: [0].name: expected a string or null, got an integer"},
        {R"([{"name":"n",)" + ok +
             R"(},{"name":"m","vocabulary":{},"dialogue":[{"sentence":[{"text":"a"},{"text":["x"]}]}]}])",
         "convs.json: [1].dialogue[0].sentence[1].text: expected a string or null, got an array"},
        {R"([{"name":"n","vocabulary":{},"dialogue":[{"sentence":[{"correct":"yes"}]}]}])",
         "convs.json: [0].dialogue[0].sentence[0].correct: expected true, false or null, got a string"},
        {R"([{"name":"n","vocabulary":{"my cat":{"symbolId":1}},"dialogue":[]}])",
         R"(convs.json: [0].vocabulary["my cat"].symbolId: expected a string or null, got an integer)"},
        {R"([{"name":"n","vocabulary":{"cat":null},"dialogue":[]}])",
         "convs.json: [0].vocabulary.cat: expected a symbol object, got null"},
        {"[{" + ok + "}]", R"(convs.json: [0]: missing required member "name" (a string))"},
        {R"([{"name":"n","dialogue":[]}])",
         R"(convs.json: [0]: missing required member "vocabulary" (an object of symbols))"},
        {R"([{"name":"n","vocabulary":{},"dialogue":null}])",
         R"(convs.json: [0]: missing required member "dialogue" (an array of sentences))"},
        {R"([{"name":"n","vocabulary":{},"dialogue":[{"next":1}]}])",
         R"(convs.json: [0].dialogue[0]: missing required member "sentence" (an array of phrases))"},
        {R"([{"name":"n","vocabulary":{},"dialogue":[{"sentence":[null]}]}])",
         "convs.json: [0].dialogue[0].sentence[0]: expected a phrase object, got null"},
        {R"([{"name":"n","vocabulary":{},"dialogue":[{"sentence":{}}]}])",
         "convs.json: [0].dialogue[0].sentence: expected an array of phrases or null, got an object"},
        {R"([7])", "convs.json: [0]: expected an object, got an integer"},
        {R"({"name":"n"})", "convs.json: expected an array of conversations, got an object"},
        {"", "convs.json: invalid JSON: the file is empty"},
        {"[{\"name\":\"n\",\n \"vocabulary\" {}}]",
         "convs.json: invalid JSON at line 2, column 15 (byte 28): expected ':' after a member name"},
        {"[{\"name\":\"n\",}]", "convs.json: invalid JSON at line 1, column 13 (byte 12): a trailing comma "
                                "before '}': JSON allows none, "
                                "remove it"},
        {"[{\"name\":\"n\"} ,\n ]", "convs.json: invalid JSON at line 1, column 15 (byte 14): a trailing "
                                    "comma before ']': JSON allows none, "
                                    "remove it"},
        {"[{\"name\":\"n\", 5}]",
         "convs.json: invalid JSON at line 1, column 15 (byte 14): expected a member name in double quotes"},
        {"[{\"name\":\"caf\xE9\"}]", "convs.json: invalid JSON at line 1, column 14 (byte 13): invalid UTF-8 "
                                     "sequence in a string (the file must be saved as UTF-8)"},
        {"[{\"name\":1e999,\"x\":}]", "convs.json: invalid JSON at line 1, column 20 (byte 19): unexpected "
                                      "character '}', expected a value"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.json), c.message) << c.json;

    EXPECT_EQ(ErrorOf("[{" + ok + "}]", false), "no error")
        << "picker conversations get their name at run time";
    // For a topic entry the required member is parents; its name may be missing, as the entry with
    // only "Parents" in the test above shows.
    EXPECT_EQ(TopicsErrorOf(R"([{"name":"Food"}])"),
              R"(topicsandconvs.json: [0]: missing required member "parents" (an array of topic ids))");
    EXPECT_EQ(TopicsErrorOf(R"([{"parents":["QEL",3]}])"),
              "topicsandconvs.json: [0].parents[1]: expected a string, got an integer");
}

TEST(ContentReaderTest, ANumberTooLargeIsAFaultOnlyWhereAValueIsRead)
{
    // Twenty-four digits, more than the twenty that the largest unsigned 64-bit integer has. The
    // other way to be too large is 1e999, which exceeds the range of a double, about 1.8e308.
    const std::string big = "123456789012345678901234";
    // Ignored members, and a value that the reader leaves to the sentence to judge.
    auto c = OneConversation(R"({"name":"n","authorNote":)" + big + R"(,"vocabulary":{"k":{"size":1e999}},
        "dialogue":[{"sentence":[{"text":"a","weight":-)" +
                             big + R"(}],"next":)" + big + R"(},
                    {"sentence":[],"next":{"yes":1e999,"no":-5e-324,"maybe":-1e-323}}]})");
    EXPECT_EQ(c->name, "n");
    EXPECT_EQ(c->dialogue.at(0).sentence.at(0).text, "a");
    EXPECT_EQ(c->dialogue[0].next.Found(), "a number too large for 64 bits");
    // Tiny negative numbers of the file stay what they are, whatever marks the large ones.
    const auto object = c->dialogue[1].next.AsObject();
    const JsonValue& next = *object;
    EXPECT_EQ(next.Find("yes")->KindName(), "a number too large for 64 bits");
    // -5e-324 reads as the negative double nearest to zero and -1e-323 as the next one. Both must
    // come back as ordinary doubles with exactly that value, neither rounded to zero nor taken for
    // a number that is too large.
    EXPECT_EQ(next.Find("no")->GetType(), JsonValue::Type::Double);
    EXPECT_EQ(next.Find("no")->AsDouble(), -5e-324);
    EXPECT_EQ(next.Find("maybe")->AsDouble(), -1e-323);

    // Where a value is read, the message names the member.
    const std::string ok = R"("vocabulary":{},"dialogue":[{"sentence":[]}])";
    EXPECT_EQ(ErrorOf(R"([{"name":)" + big + "," + ok + "}]"),
              "convs.json: [0].name: expected a string or null, got a number too large for 64 bits");
    EXPECT_EQ(
        ErrorOf(R"([{"name":"n","vocabulary":{},"dialogue":[{"sentence":[{"correct":-1e400}]}]}])"),
        "convs.json: [0].dialogue[0].sentence[0].correct: expected true, false or null, got a number too "
        "large for 64 bits");
    EXPECT_EQ(TopicsErrorOf(R"([{"parents":["QEL",)" + big + "]}]"),
              "topicsandconvs.json: [0].parents[1]: expected a string, got a number too large for 64 bits");
}

namespace
{

// Read from its text, or from a file, whose text's memory is handed back as it is read: then a file
// that cannot be read in parts must be read again, not parsed from what is left of its text.
void ReadLargeFile(const std::string& layout, bool fromFile)
{
    // Each run in a process uses this same directory, which works because the runs follow one
    // another and each removes it at the end.
    const auto dir = std::filesystem::temp_directory_path() / ("qel-large-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "convs.json").string();
    auto parse = [&](const std::string& json, std::vector<ContentError>* problems) {
        if (!fromFile)
            return ContentReader::ParseConversations(json, "convs.json", true, problems);
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file, so the read on the next line sees the whole text. Truncating matters
        // because one run writes several texts to the same path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << json;
        // The full path is passed here but the messages expected below start with convs.json
        // alone, so one set of expectations serves both the text and the file.
        return ContentReader::ParseConversationsOfFile(ContentReader::ReadFile(path), path, true, problems);
    };
    auto errorOf = [&](const std::string& json) -> std::string {
        try
        {
            parse(json, nullptr);
        }
        catch (const ContentError& e)
        {
            return e.what();
        }
        return "no error";
    };
    // An element takes roughly 675 bytes, so 8000 of them make about 5.4 million, just above the 5
    // MiB (5242880 bytes) asserted below. Shortening the elements or lowering the count can fail
    // that assertion.
    constexpr size_t Count = 8000;
    const std::string between = layout == "one line" ? "," : ",\n";
    // With "misleading lines" a line break follows each sentence but the last of a dialogue, so
    // many lines end in "}," without ending a conversation.
    const std::string betweenSentences = layout == "misleading lines" ? ",\n" : ",";
    // Builds the text with up to three faults. The element numbered stray is a bare string instead
    // of an object; the one numbered wrongText has the integer 5 as the text of its sixth
    // sentence; brokenNearTheEnd drops the colon after "level" in the last element but one. An
    // index equal to Count matches no element and so leaves that fault out.
    auto file = [&](size_t stray, size_t wrongText, bool brokenNearTheEnd) {
        std::string json = "\xEF\xBB\xBF[" + std::string(layout == "one line" ? "" : "\n");
        for (size_t i = 0; i < Count; ++i)
        {
            json += i ? between : "";
            if (i == stray)
            {
                json += R"("stray")";
                continue;
            }
            json +=
                R"({"name":"c)" + std::to_string(i) + R"( \"],[{\\","vocabulary":{"k":{"symbolId":"k"}},)";
            json += R"("dialogue":[)";
            for (int s = 0; s < 6; ++s)
                json += std::string(s ? betweenSentences : "") + R"({"sentence":[{"text":)" +
                        (i == wrongText && s == 5 ? std::string("5") : R"("a ]}, b")") +
                        R"(,"symbolId":"k"},{"choices":[{"text":"x"},{"text":"y"}]}],"next":)" +
                        std::to_string(s + 1) + "}";
            json += brokenNearTheEnd && i == Count - 2 ? R"(], "level" "2"})" : R"(],"level":"2"})";
        }
        return json + "\n]\n";
    };
    ASSERT_GT(file(0, 0, false).size(), 5u << 20);

    std::vector<ContentError> problems;
    auto all = parse(file(1234, 4321, false), &problems);
    // Only the stray string is missing from the result; element 4321, with its wrong text, is
    // still returned. From the stray on, the index in the result and the place in the file differ
    // by one: all[1234] comes from [1235], and all[7998], the last, is named c7999. A part of the
    // file therefore has to know how many elements lie before it, stray ones included.
    ASSERT_EQ(all.size(), Count - 1);
    EXPECT_EQ(all[0]->name, R"(c0 "],[{\)");
    EXPECT_EQ(all[1233]->sourcePath, "[1233]");
    EXPECT_EQ(all[1234]->sourcePath, "[1235]");
    EXPECT_EQ(all[Count - 2]->name, "c" + std::to_string(Count - 1) + R"( "],[{\)");
    EXPECT_EQ(all[Count - 2]->dialogue.at(5).sentence.at(0).text, "a ]}, b");
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].Path(), "[1234]");
    EXPECT_EQ(problems[1].Path(), "[4321].dialogue[5].sentence[0].text");

    // Thrown, the first problem of the file.
    EXPECT_EQ(errorOf(file(5000, 100, false)),
              "convs.json: [100].dialogue[5].sentence[0].text: expected a string or null, got an integer");
    // A JSON error anywhere comes before every content error, as the file cannot be read at all.
    const std::string brokenFile = file(Count, 100, true);
    const std::string broken = errorOf(brokenFile);
    const auto line =
        1 + std::count(brokenFile.begin(),
                       brokenFile.begin() + static_cast<std::ptrdiff_t>(brokenFile.find(R"("level" "2")")),
                       '\n');
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The column and byte that follow are left unchecked.
    EXPECT_EQ(broken.rfind("convs.json: invalid JSON at line " + std::to_string(line), 0), 0u) << broken;
    EXPECT_NE(broken.find("expected ':' after a member name"), std::string::npos) << broken;
    std::filesystem::remove_all(dir);
}

} // namespace

// A file of some megabytes is read in parts at once; what it gives must not tell. The names hold what
// could mislead a cut between elements: quotes, backslashes, brackets and commas inside strings. Laid
// out an element a line, the file is cut at lines; in one line, by a scan of every byte; with its
// sentences on lines of their own too, the cut at lines is wrong and the file is read in one go.
TEST(ContentReaderTest, ReadsALargeFileAsInOneGo)
{
    for (const char* layout : {"lines", "one line", "misleading lines"})
        for (const bool fromFile : {false, true})
        {
            // A failed assertion inside ReadLargeFile returns from that function only, so the
            // remaining combinations still run. The trace tells which of the six a failure belongs
            // to.
            SCOPED_TRACE(std::string(layout) + (fromFile ? ", from its file" : ", from its text"));
            ReadLargeFile(layout, fromFile);
        }
}

TEST(ContentReaderTest, RejectsOptionsNestedDeeperThanTheLimit)
{
    // Wraps a leaf phrase in the given number of choices lists: nested(2) gives
    // {"choices":[{"choices":[{"text":"leaf"}]}]}. The limit itself, 32, must still be read and
    // one level more must be refused, which pins the boundary on both sides.
    auto nested = [](int levels) {
        std::string json = R"({"text":"leaf"})";
        for (int i = 0; i < levels; ++i)
            json = R"({"choices":[)" + json + "]}";
        return json;
    };
    EXPECT_NO_THROW(Fixtures::PhraseFrom(nested(ContentReader::MaxOptionDepth)));
    try
    {
        Fixtures::PhraseFrom(nested(ContentReader::MaxOptionDepth + 1));
        FAIL() << "expected a content error";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(e.Detail(), "options nested more than 32 levels deep");
        EXPECT_EQ(e.Path().rfind("[0].dialogue[0].sentence[0].choices[0]", 0), 0u) << e.Path();
    }
}

TEST(ContentReaderTest, CollectsEveryProblemWhenAskedAndReadsOn)
{
    std::vector<ContentError> problems;
    auto all = ContentReader::ParseConversations(R"([
        {"vocabulary":{},"dialogue":[{"sentence":[{"text":1}]}]},
        "stray",
        {"name":"ok","level":2,"vocabulary":{},"dialogue":[{"sentence":[{"text":"fine"}]}]}
    ])",
                                                 "convs.json", true, &problems);
    // The first element gives two problems, its missing name and its integer text, and is still
    // returned. The bare string gives one and is dropped. The third gives one for its level, which
    // stays empty while the rest is read. So two conversations come back, and all[1] is the file's
    // [2].
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0].Path(), "[0]");
    EXPECT_EQ(problems[1].Path(), "[0].dialogue[0].sentence[0].text");
    EXPECT_EQ(problems[2].Path(), "[1]");
    EXPECT_EQ(problems[3].Path(), "[2].level");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->dialogue[0].sentence[0].text, "fine");
    EXPECT_FALSE(all[1]->level.has_value());

    // Stray elements keep their places, so that later indices still count positions in the file.
    problems.clear();
    // Inside a conversation a stray element is not dropped as it is at the top level. Here next is
    // 0, an index into dialogue: if the 7 were left out, the sentence after it would move from 1
    // to 0 and such an index would point elsewhere.
    auto kept = ContentReader::ParseConversations(
        R"([{"name":"n","vocabulary":{},"dialogue":[7,{"sentence":[null,{"text":"b"}],"next":0}]}])",
        "convs.json", true, &problems);
    ASSERT_EQ(problems.size(), 2u);
    ASSERT_EQ(kept[0]->dialogue.size(), 2u);
    ASSERT_EQ(kept[0]->dialogue[1].sentence.size(), 2u);
    EXPECT_EQ(kept[0]->dialogue[1].sentence[1].text, "b");
}

TEST(ContentReaderTest, ReadsFilesAndReportsUnreadableOnes)
{
    auto dir = std::filesystem::temp_directory_path() / ("qel-reader-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The braces around this line end the stream's life, which writes the text out before the
        // file is read.
        std::ofstream(dir / "convs.json") << R"([{"name":"n","vocabulary":{},"dialogue":[{"sentence":[]}]}])";
    }
    EXPECT_EQ(ContentReader::ReadConversations((dir / "convs.json").string(), true).at(0)->sourceFile,
              "convs.json");

    // No topics file was written to the directory, so opening it fails and the detail has to
    // include the system's own reason. The error's file is the bare name, although a full path was
    // passed.
    try
    {
        ContentReader::ReadTopics((dir / "topicsandconvs.json").string());
        FAIL() << "expected a content error";
    }
    catch (const ContentError& e)
    {
        EXPECT_EQ(e.File(), "topicsandconvs.json");
        EXPECT_NE(e.Detail().find("No such file"), std::string::npos) << e.what();
    }
    // A directory exists and yet is not a file to read, so it must raise a ContentError too rather
    // than give empty text.
    EXPECT_THROW(ContentReader::ReadFile(dir.string()), ContentError);
    std::filesystem::remove_all(dir);
}

// A pipe, a device or a file larger than a content file may be is refused at once with a clear
// error: a pipe held the game before its first frame, and /dev/zero grew it to 12 GB.
TEST(ContentReaderTest, ReadsOnlyRegularFilesOfABoundedSize)
{
    auto dir = std::filesystem::temp_directory_path() / ("qel-reader-bounds-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // No process writes to this pipe, so an ordinary open for reading would block; the refusal has
    // to come without waiting for a writer.
    const std::string fifo = (dir / "convs.json").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link is followed to the device, while the message names the link's path. A device such
    // as this has no useful size to check, so its kind has to be tested as well as the limit.
    const std::string zero = (dir / "settings.json").string();
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string huge = (dir / "topicsandconvs.json").string();
    {
        std::ofstream(huge) << "[";
    }
    // One byte over the limit of 268435456 bytes (256 MiB), the smallest size that must be
    // refused.
    std::filesystem::resize_file(huge, ContentReader::MaxFileBytes + 1); // sparse: no disk used
    struct Case
    {
        std::string path;
        std::size_t max;
        std::string detail;
    };
    const Case cases[] = {
        {fifo, ContentReader::MaxFileBytes, "cannot read " + fifo + ": it is not a regular file"},
        {zero, 1u << 20, "cannot read " + zero + ": it is not a regular file"},
        {huge, ContentReader::MaxFileBytes,
         "cannot read " + huge + ": it has 268435457 bytes, more than the 268435456 a content file may have"},
    };
    for (const Case& c : cases)
    {
        try
        {
            ContentReader::ReadFile(c.path, c.max);
            // Unlike FAIL, this does not return from the test, so the other cases and the removal
            // of the directory still happen.
            ADD_FAILURE() << "read " << c.path;
        }
        catch (const ContentError& e)
        {
            EXPECT_EQ(e.Detail(), c.detail);
        }
    }
    std::filesystem::remove_all(dir);
}

// A file that fails to parse leaves nothing behind in the parser that the next read uses.
TEST(ContentReaderTest, AFailedReadLeavesTheNextOneWhole)
{
    // The text breaks off with a hundred thousand arrays open, so the failure comes while the
    // parser is deep in unfinished nesting. It must arrive as a ContentError, not as a stack
    // overflow, and the small topics text after it must parse as if nothing had happened.
    EXPECT_THROW(ContentReader::ParseConversations(std::string(100000, '[') + "{", "convs.json", true),
                 ContentError);
    EXPECT_EQ(ContentReader::ParseTopics(R"([{"name":"Food","type":"topic","parents":["QEL"]}])", "t.json")
                  .at(0)
                  .name,
              "Food");
}
