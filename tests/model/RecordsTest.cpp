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

namespace
{

// Two conversations as authors write them: every list, string and next object of the first is the
// store's; the second has a next object with a member that is not an index, and a long key.
std::vector<std::shared_ptr<Conversation>> ReadTwo()
{
    return ContentReader::ParseConversations(
        R"([{"name":"one","vocabulary":{"dog":{"symbolId":"dog","symbolUri":"http://x/dog.png"}},
             "dialogue":[{"sentence":[{"text":"I see"},{"choices":[{"text":"a dog","symbolId":"dog"},
                                                                 {"text":"a cat","symbolId":"cat"}]}],
                          "next":{"dog":1,"cat":2,"dog":1}},
                         {"sentence":[{"text":"woof"}],"next":2},{"sentence":[]}]},
            {"name":"two","vocabulary":{"a key longer than any string holds inside itself":{"symbolId":"k"}},
             "dialogue":[{"sentence":[{"text":"x"}],"next":{"k":1,"note":"not an index"}}]}])",
        "convs.json", true);
}

} // namespace

// A read record's lists go with their store without a visit to each element, until code changes
// them; then what code put in is freed as usual (the sanitizer build's leak check would report it).
TEST(RecordsTest, ReadListsGoWithTheirStoreUntilCodeChangesThem)
{
    auto read = ReadTwo();
    const Conversation& one = *read.at(0);
    const Conversation& two = *read.at(1);
    EXPECT_TRUE(one.dialogue.DroppedWhole());
    EXPECT_TRUE(one.dialogue[0].sentence.DroppedWhole());
    EXPECT_TRUE(one.dialogue[0].sentence[1].choices->DroppedWhole());
    EXPECT_TRUE(one.vocabulary.DroppedWhole());
    EXPECT_FALSE(two.dialogue.DroppedWhole()) << "its next object is on the heap";
    EXPECT_TRUE(two.dialogue[0].sentence.DroppedWhole());
    EXPECT_FALSE(two.vocabulary.DroppedWhole()) << "its key is on the heap";

    // Changed by code: each list on the way to the change is visited again when it goes.
    Conversation& changed = *read[0];
    changed.dialogue[0].sentence[0].text = "a string of more characters than any string holds inside";
    Phrase added;
    added.choices = std::vector<Phrase>(2);
    changed.dialogue[0].sentence[1].choices->push_back(added);
    changed.AddToVocabulary("another key longer than a string holds inside", "http://x/y.png");
    EXPECT_FALSE(changed.dialogue.DroppedWhole());
    EXPECT_FALSE(changed.dialogue[0].sentence.DroppedWhole());
    EXPECT_FALSE(changed.vocabulary.DroppedWhole());
    EXPECT_EQ(changed.dialogue[0].sentence[1].choices->size(), 3u);
    EXPECT_EQ(changed.dialogue.at(1).sentence.at(0).text, "woof");
    read.clear();
}

// What is copied out of a record is its own: a copied sentence's lists and next object outlive the
// store; a conversation assigned over another keeps what it took.
TEST(RecordsTest, CopiesOfReadRecordsOutliveTheirStore)
{
    auto read = ReadTwo();
    Sentence copied = read[0]->dialogue[0];
    Phrase taken = std::move(read[0]->dialogue[0].sentence[1]);
    Conversation assigned = *ReadTwo().at(1);
    assigned = *read[0];
    Conversation movedInto = *ReadTwo().at(0);
    movedInto = std::move(*read[1]);
    read.clear();

    EXPECT_EQ(copied.sentence.Store(), nullptr);
    EXPECT_EQ(copied.sentence.at(1).choices->at(0).text, "a dog");
    ASSERT_TRUE(copied.next.IsObject());
    const auto next = copied.next.AsObject();
    ASSERT_EQ(next->Size(), 3u) << "members in file order, a repeated name kept";
    EXPECT_EQ(next->Name(1), "cat");
    EXPECT_EQ(next->Find("cat")->ToInt32(), 2);
    EXPECT_EQ(taken.choices->at(1).symbolId, "cat");
    EXPECT_EQ(assigned.name, "one");
    EXPECT_EQ(assigned.dialogue.at(0).sentence.at(1).choices->at(1).text, "a cat");
    EXPECT_EQ(assigned.vocabulary.Find("dog")->symbolUri, "http://x/dog.png");
    EXPECT_EQ(movedInto.name, "two");
    EXPECT_EQ(movedInto.dialogue.at(0).next.AsObject()->Find("note")->AsString(), "not an index");
}

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// A record string is packed, its pointer at 4-byte offsets: the leak check must still find what a
// live phrase owns (it once reported a game's picker, alive, as lost).
TEST(RecordsTest, WhatALivePhraseOwnsIsNotReportedLost)
{
    Phrase phrase;
    phrase.text = std::string(40, 't');
    phrase.symbolId = std::string(40, 's');
    phrase.type = std::string(40, 'y');
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
    EXPECT_EQ(phrase.symbolId->size(), 40u);
}
#endif
