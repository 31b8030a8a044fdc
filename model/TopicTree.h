#pragma once

#include "model/Content.h"
#include "model/Conversation.h"
#include "model/Phrase.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace QEL
{

// The game's rules for building pickers from the topic tree, without the random choice: which entries
// are top-level topics, which entries stand under a topic (found by name, as the game finds a chosen
// topic), the choice phrase and picture id of an entry, and the picker conversation made from them.
// Entries are given by their index in the list.
class TopicTree
{
public:
    // Pickers show at most this many entries, chosen at random when there are more.
    static constexpr size_t MaxShown = 4;

    explicit TopicTree(const std::vector<Content>& entries);

    // What a picker shows of entries already in random order: the first MaxShown of them.
    template <typename T> static std::vector<T> Shown(std::vector<T> shuffled)
    {
        if (shuffled.size() > MaxShown)
            shuffled.resize(MaxShown);
        return shuffled;
    }

    static bool IsTopic(const Content& entry);
    // Type "topic" and parents exactly ["QEL"].
    static bool IsTopLevelTopic(const Content& entry);

    std::vector<size_t> TopLevelTopics() const;
    // The entries whose parents name the id of the topic indexed under `topicName`; none when no topic
    // has that name or it has no id.
    std::vector<size_t> EntriesOf(const std::string& topicName) const;
    // The entries whose parents name `topicId`, topics and conversations alike, in file order.
    const std::vector<size_t>& EntriesUnder(const std::string& topicId) const;
    // The same for one question, by one pass over `entries` without building the index.
    static std::vector<size_t> EntriesUnder(const std::vector<Content>& entries, const std::string& topicId);
    // The topic that the game's index holds for `name`: the last topic of that name in the file.
    std::optional<size_t> FindTopic(const std::string& name) const;
    // Why opening `topic` would open it again for ever (its id is the top level's "QEL", or it is
    // among its own parents), as a content error's message; nothing when it would not.
    static std::optional<std::string> WhyItOpensItself(const Content& topic);

    // The last two "/"-pieces of `image` joined by "/"; nothing when it has fewer than two pieces.
    static std::optional<std::string> SymbolIdOf(const std::optional<std::string>& image);
    // The choice card of an entry whose image gives a symbol id.
    static Phrase ChoicePhrase(const Content& entry);
    // The picker the game plays for `topic` ("" for the top level): a copy of `selector` named `topic`,
    // with the entries' pictures in its vocabulary and their choice phrases added to its first sentence.
    // `offered` holds indices of entries whose image gives a symbol id; `selector` has a first sentence.
    std::shared_ptr<Conversation> BuildPicker(const Conversation& selector, const std::string& topic,
                                              const std::vector<size_t>& offered) const;

    const std::vector<Content>& Entries() const { return _entries; }

private:
    const std::vector<Content>& _entries;
    std::map<std::string, size_t> _topicByName; // the game's topic index
    // Parent id to the entries that list it, built once: the checker asks it for every topic of the tree.
    std::unordered_map<std::string, std::vector<size_t>> _entriesByParent;
};

} // namespace QEL
