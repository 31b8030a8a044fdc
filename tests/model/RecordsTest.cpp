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
