/*
 * Checks how content entries become a browsable tree: symbol ids cut from image paths, topics
 * found by name, and the entries below a topic found through its id. The tree answers with indices
 * into the entry list, so the order of that list is part of each expected result.
 */
#include "model/TopicTree.h"

#include <gtest/gtest.h>

using namespace QEL;

namespace
{

TEST(TopicTree, MakesTheSymbolIdOfTheLastTwoPieces)
{
    struct Case
    {
        std::optional<std::string> image;
        std::optional<std::string> id;
    };
    // The path is split at each slash and the last two pieces are joined again: "a//cat.png" gives
    // "a", "" and "cat.png", hence "/cat.png". With fewer than two pieces there is no id.
    for (const Case& c : std::vector<Case>{{"https://p.example.org/animals/cat.png", "animals/cat.png"},
                                           {"animals/cat.png", "animals/cat.png"},
                                           {"a//cat.png", "/cat.png"}, // empty pieces are kept
                                           {"/cat.png", "/cat.png"},
                                           {"animals/", "animals/"},
                                           {"cat.png", std::nullopt},
                                           {"", std::nullopt},
                                           {std::nullopt, std::nullopt}})
        EXPECT_EQ(TopicTree::SymbolIdOf(c.image), c.id) << c.image.value_or("(absent)");
}

TEST(TopicTree, FindsEntriesAsTheGameDoes)
{
    auto entry = [](std::string name, std::string type, std::string id, std::vector<std::string> parents) {
        Content c;
        c.name = std::move(name);
        c.type = std::move(type);
        c.id = std::move(id);
        c.parents = std::move(parents);
        return c;
    };
    std::vector<Content> entries{entry("Food", "topic", "f1", {"QEL"}),
                                 entry("Talk", "conversation", "c1", {"QEL"}), // never top-level
                                 entry("Pets", "Topic", "p1", {"QEL"}),        // "topic" exactly
                                 entry("Both", "topic", "b1", {"QEL", "f1"}),  // not exactly ["QEL"]
                                 entry("Food", "topic", "f2", {"nowhere"}),    // the later "Food" wins
                                 entry("Bread 1", "conversation", "", {"f2"}),
                                 entry("Milk 1", "conversation", "", {"x", "f1"})};
    TopicTree tree(entries);
    EXPECT_EQ(tree.TopLevelTopics(), std::vector<size_t>{0});
    EXPECT_EQ(tree.FindTopic("Food"), 4u);
    // The name leads to entry 4, whose id is "f2", and only entry 5 has that parent. "Milk 1"
    // hangs under "f1", the earlier "Food", and so is not reached by name.
    EXPECT_EQ(tree.EntriesOf("Food"), std::vector<size_t>{5});
    EXPECT_EQ(tree.EntriesOf("Nothing"), std::vector<size_t>{});

    Phrase choice = TopicTree::ChoicePhrase(entries[0]);
    EXPECT_EQ(choice.text, "Food");
    // The phrase's type is capitalised, unlike the entry's "topic".
    EXPECT_EQ(choice.type, "Topic");
    EXPECT_EQ(TopicTree::ChoicePhrase(entries[1]).type, "Conversation");
}

} // namespace
