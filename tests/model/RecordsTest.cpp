#include "model/ContentReader.h"
#include "model/Conversation.h"

#include <gtest/gtest.h>

using namespace QEL;

TEST(RecordsTest, AddChoicesAppendsAChoicePhraseWithOnlyTheGivenOptions)
{
    Sentence s;
    s.sentence.resize(2);
    Phrase a;
    a.text = "Food";
    Phrase b;
    b.text = "Play";
    s.AddChoices({a, b});

    ASSERT_EQ(s.sentence.size(), 3u);
    const Phrase& added = s.sentence[2];
    ASSERT_TRUE(added.choices.has_value());
    ASSERT_EQ(added.choices->size(), 2u);
    EXPECT_EQ(added.choices->at(1).text, "Play");
    EXPECT_FALSE(added.text || added.symbolId || added.type || added.correct || added.multipleChoice);
}

TEST(RecordsTest, AddToVocabularyReplacesAnEntryInPlace)
{
    Conversation c;
    c.AddToVocabulary("cat", "http://x/cat.png");
    c.AddToVocabulary("dog", "http://x/dog.png");
    c.AddToVocabulary("cat", "http://x/cat2.png");

    ASSERT_EQ(c.vocabulary.size(), 2u);
    EXPECT_EQ(c.vocabulary.begin()->first, "cat");
    EXPECT_EQ(c.vocabulary.Find("cat")->symbolUri, "http://x/cat2.png");
    EXPECT_EQ(c.vocabulary.Find("cat")->symbolId, "cat");
}

TEST(RecordsTest, LargeVocabulariesKeepOrderAndReplaceThroughTheIndex)
{
    Conversation c;
    for (int i = 0; i < 100; ++i)
        c.AddToVocabulary("s" + std::to_string(i), "u" + std::to_string(i));
    c.AddToVocabulary("s7", "again");
    c.AddToVocabulary("s70", "again");

    ASSERT_EQ(c.vocabulary.size(), 100u);
    int i = 0;
    for (const auto& [key, symbol] : c.vocabulary)
        EXPECT_EQ(key, "s" + std::to_string(i++));
    EXPECT_EQ(c.vocabulary.Find("s7")->symbolUri, "again");
    EXPECT_EQ(c.vocabulary.Find("s70")->symbolUri, "again");
    EXPECT_EQ(c.vocabulary.Find("s100"), nullptr);
}

// The strings the reader gives phrases and symbols live in a store that their conversation holds:
// whatever is copied or moved out of a record must stay whole once the conversation is gone (the
// sanitizer build reports any read of the freed store).
TEST(RecordsTest, StringsTakenOutOfReadRecordsOutliveTheirConversation)
{
    auto read = ContentReader::ParseConversations(
        R"([{"name":"n","vocabulary":{"k":{"symbolId":"cat","symbolUri":"http://x/cat.png"}},
             "dialogue":[{"sentence":[{"text":"a cat","symbolId":"cat","type":""}]}]}])",
        "convs.json", true);
    Phrase copied = read.at(0)->dialogue.at(0).sentence.at(0);
    Phrase moved = std::move(read[0]->dialogue[0].sentence[0]);
    RecordString uri = read[0]->vocabulary.Find("k")->symbolUri;
    read.clear();

    EXPECT_EQ(copied.text, "a cat");
    EXPECT_EQ(moved.text, "a cat");
    EXPECT_EQ(moved.symbolId, "cat");
    EXPECT_EQ(uri, "http://x/cat.png");
    // Present but empty is not absent.
    EXPECT_TRUE(moved.type.has_value());
    EXPECT_EQ(moved.type, "");
    EXPECT_NE(moved.type, std::nullopt);
    EXPECT_NE(RecordString(), RecordString(""));
}
