/*
 * Checks the two halves of writing records: adding items to the text of a JSON array while keeping
 * the rest of it, and writing a conversation that ContentReader reads back with the same values.
 */
#include "tools/RecordJson.h"

#include "model/ContentReader.h"

#include <gtest/gtest.h>

using namespace QEL;

TEST(RecordJsonTest, AppendingKeepsWhatTheFileHeldAndStaysOneArray)
{
    struct Case
    {
        std::optional<std::string> existing;
        // Tells whether the existing array has no items, which decides if a comma goes before the
        // first new one.
        bool empty;
        std::optional<std::string> expected;
    };
    // In the fourth case a comma follows the 0 and both final newlines survive. An object or an
    // unclosed array gives nullopt.
    const Case cases[] = {
        {std::nullopt, true, "[\n  1,\n  2\n]\n"},
        {"[]", true, "[\n  1,\n  2\n]"},
        {"\xEF\xBB\xBF[ ]\n", true, "\xEF\xBB\xBF[\n  1,\n  2\n]\n"},
        {"[\n  0\n]\n\n", false, "[\n  0,\n  1,\n  2\n]\n\n"},
        {"{\"a\": []}", false, std::nullopt},
        {"[0", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordJson::AppendToArray(c.existing, c.empty, {"1", "2"}), c.expected)
            << c.existing.value_or("(none)");
}

TEST(RecordJsonTest, WritesWhatTheReaderReadsBack)
{
    Conversation c;
    // The quotes and the newline come back intact only if the writer escapes them.
    c.name = "Say \"hi\"\n";
    c.AddToVocabulary("w-1", "https://obf.invalid/a.png");
    Sentence s;
    Phrase p;
    p.text = "hi";
    p.symbolId = "w-1";
    p.correct = true;
    s.sentence.push_back(p);
    s.AddChoices({p});
    s.next = NextValue::Integer(0);
    c.dialogue.push_back(s);
    const std::string text = RecordJson::Write(c);
    // The reader takes an array of conversations, so the single record is wrapped in brackets.
    auto read = ContentReader::ParseConversations("[" + text + "]", "convs.json", true);
    ASSERT_EQ(read.size(), 1u) << text;
    EXPECT_EQ(read[0]->name, c.name);
    EXPECT_EQ(read[0]->vocabulary.Find("w-1")->symbolUri, "https://obf.invalid/a.png");
    const Sentence& back = read[0]->dialogue.at(0);
    EXPECT_EQ(back.sentence.at(0).correct, true);
    EXPECT_EQ(back.sentence.at(1).choices->at(0).text, "hi");
    ASSERT_TRUE(back.next.IsInteger());
    EXPECT_EQ(back.next.AsInteger(), 0);
}
