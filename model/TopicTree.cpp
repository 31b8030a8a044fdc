/*
 * Turns a flat list of content entries into a tree of topics that can be walked and shown as
 * choices. Entries name their parents by id while topics are looked up by name, so EntriesOf goes
 * from name to position to id to children. Results are positions in the entry list and mean
 * nothing against another list. BuildPicker makes a conversation out of such positions.
 */
#include "model/TopicTree.h"

namespace QEL
{

TopicTree::TopicTree(const std::vector<Content>& entries) : _entries(entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (IsTopic(entries[i]) && entries[i].name)
            _topicByName[*entries[i].name] = i;
        for (const std::string& parent : entries[i].parents)
        {
            std::vector<size_t>& under = _entriesByParent[parent];
            // An entry that names one parent twice stands under it once.
            if (under.empty() || under.back() != i)
                under.push_back(i);
        }
    }
}

bool TopicTree::IsTopic(const Content& entry)
{
    return entry.type && *entry.type == "topic";
}

bool TopicTree::IsTopLevelTopic(const Content& entry)
{
    // A topic with parents "QEL" and "x" fails this test, yet EntriesUnder("QEL") still lists it.
    return entry.parents.size() == 1 && entry.parents[0] == "QEL" && IsTopic(entry);
}

std::vector<size_t> TopicTree::TopLevelTopics() const
{
    std::vector<size_t> result;
    for (size_t i = 0; i < _entries.size(); ++i)
    {
        if (IsTopLevelTopic(_entries[i]))
            result.push_back(i);
    }
    return result;
}

std::optional<size_t> TopicTree::FindTopic(const std::string& name) const
{
    auto it = _topicByName.find(name);
    if (it == _topicByName.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> TopicTree::WhyItOpensItself(const Content& topic)
{
    if (!topic.id)
        return std::nullopt;
    if (*topic.id == "QEL")
        return std::string("the topic's id is \"QEL\", the top level's: opening it would show the top level "
                           "again inside itself, for ever");
    for (const std::string& parent : topic.parents)
        if (parent == *topic.id)
            return "the topic lists its own id \"" + *topic.id +
                   "\" in its parents: opening it would offer itself, for ever";
    return std::nullopt;
}

std::vector<size_t> TopicTree::EntriesOf(const std::string& topicName) const
{
    std::optional<size_t> topic = FindTopic(topicName);
    if (!topic || !_entries[*topic].id)
        return {};
    return EntriesUnder(*_entries[*topic].id);
}

const std::vector<size_t>& TopicTree::EntriesUnder(const std::string& topicId) const
{
    // Lets the function return a reference even when nothing stands under the id.
    static const std::vector<size_t> none;
    auto it = _entriesByParent.find(topicId);
    return it == _entriesByParent.end() ? none : it->second;
}

// Scans the whole list without needing a tree; the break keeps an entry with a repeated parent
// from being listed twice.
std::vector<size_t> TopicTree::EntriesUnder(const std::vector<Content>& entries, const std::string& topicId)
{
    std::vector<size_t> result;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        for (const std::string& parent : entries[i].parents)
        {
            if (parent == topicId)
            {
                result.push_back(i);
                break;
            }
        }
    }
    return result;
}

std::optional<std::string> TopicTree::SymbolIdOf(const std::optional<std::string>& image)
{
    if (!image)
        return std::nullopt;
    size_t last = image->rfind('/');
    if (last == std::string::npos)
        return std::nullopt;
    // Keeps the last two path parts: "a/b/c.png" gives "b/c.png", and "b/c.png" stays whole. With
    // the only slash at 0, last - 1 would wrap round and find that slash again.
    size_t before = last == 0 ? std::string::npos : image->rfind('/', last - 1);
    return before == std::string::npos ? *image : image->substr(before + 1);
}

Phrase TopicTree::ChoicePhrase(const Content& entry)
{
    Phrase p;
    p.text = entry.name;
    p.type = IsTopic(entry) ? "Topic" : "Conversation";
    p.symbolId = SymbolIdOf(entry.image);
    return p;
}

// Works on a copy, so `selector` stays unchanged. Each offered entry must have an image containing
// a slash, since both optionals are dereferenced unchecked, and `selector` needs a first dialogue
// element to take the choices.
std::shared_ptr<Conversation> TopicTree::BuildPicker(const Conversation& selector, const std::string& topic,
                                                     const std::vector<size_t>& offered) const
{
    auto picker = std::make_shared<Conversation>(selector);
    picker->name = topic;
    std::vector<Phrase> choices;
    for (size_t i : offered)
    {
        const Content& entry = _entries[i];
        picker->AddToVocabulary(*SymbolIdOf(entry.image), *entry.image);
        choices.push_back(ChoicePhrase(entry));
    }
    picker->dialogue.at(0).AddChoices(std::move(choices));
    return picker;
}

} // namespace QEL
