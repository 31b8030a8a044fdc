// The topic tree and the pickers: the input is topicsandconvs.json, then a NUL byte, then
// convselectors.json (without a NUL, a small pair of pickers stands in). Every picker that the game
// could show is built, checked and played with each of its options taken.
#include "check/CheckReport.h"
#include "check/ConversationChecker.h"

#include "model/ContentError.h"
#include "model/ContentReader.h"
#include "model/TopicTree.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "tools/ConversationPlayer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <sstream>
#include <string_view>

namespace
{

using namespace QEL;

constexpr std::string_view DefaultSelectors = R"([
 {"vocabulary": {"lets": {"symbolId": "lets", "symbolUri": "https://p.example.org/a/lets.png"}},
  "dialogue": [{"sentence": [{"text": "Let's talk about", "symbolId": "lets"}]}]},
 {"vocabulary": {"lets": {"symbolId": "lets", "symbolUri": "https://p.example.org/a/lets.png"}},
  "dialogue": [{"sentence": [{"text": "Let's talk about", "symbolId": "lets"}]}]}
])";

// Plays and checks the picker of `selector` for `topic` offering `entries` (those with a symbol id).
void ShowPicker(const TopicTree& tree, const Conversation& selector, const std::string& topic,
                const std::vector<size_t>& entries)
{
    std::vector<size_t> offered;
    for (size_t e : entries)
    {
        if (TopicTree::SymbolIdOf(tree.Entries()[e].image))
            offered.push_back(e);
    }
    if (offered.empty() || selector.dialogue.empty())
        return;

    // The game shows up to four, drawn at random: every window of four in turn stands for the draws,
    // and the whole list for the checker.
    std::vector<std::vector<size_t>> shown;
    if (offered.size() <= TopicTree::MaxShown)
        shown.push_back(offered);
    else
    {
        for (size_t start = 0; start + TopicTree::MaxShown <= offered.size() && start < 16; ++start)
            shown.emplace_back(offered.begin() + static_cast<long>(start),
                               offered.begin() + static_cast<long>(start + TopicTree::MaxShown));
    }
    CheckReport report;
    ConversationChecker::Options options;
    options.checkPictureUrls = false;
    ConversationChecker::Check(tree.BuildPicker(selector, topic, offered), options, report);
    for (const auto& list : shown)
    {
        auto picker = tree.BuildPicker(selector, topic, list);
        std::ostringstream out;
        for (size_t pick = 0; pick < list.size(); ++pick)
            ConversationPlayer::Play(picker, pick, out, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Platform::Log::SetSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view topicsText = input;
    std::string_view selectorsText = DefaultSelectors;
    if (size_t nul = input.find('\0'); nul != std::string_view::npos)
    {
        topicsText = input.substr(0, nul);
        selectorsText = input.substr(nul + 1);
    }
    Platform::Random::SeedAll(1);

    std::vector<ContentError> problems;
    std::vector<Content> entries;
    std::vector<std::shared_ptr<Conversation>> selectors;
    try
    {
        ContentReader::ParseTopics(topicsText, "topicsandconvs.json");
    }
    catch (const ContentError&)
    {
    }
    try
    {
        entries = ContentReader::ParseTopics(topicsText, "topicsandconvs.json", &problems);
        selectors = ContentReader::ParseConversations(selectorsText, "convselectors.json", false, &problems);
    }
    catch (const ContentError&)
    {
        return 0;
    }
    if (selectors.size() < 2)
        return 0;

    // Every topic a player can reach, from the top-level picker down, as the game opens them.
    TopicTree tree(entries);
    std::vector<size_t> top = tree.TopLevelTopics();
    ShowPicker(tree, *selectors[0], "", top);
    std::set<std::string> opened;
    std::deque<size_t> queue(top.begin(), top.end());
    while (!queue.empty())
    {
        const Content& entry = entries[queue.front()];
        queue.pop_front();
        if (!TopicTree::IsTopic(entry) || !entry.name || !opened.insert(*entry.name).second)
            continue;
        std::vector<size_t> children = tree.EntriesOf(*entry.name);
        ShowPicker(tree, *selectors[1], *entry.name, children);
        queue.insert(queue.end(), children.begin(), children.end());
    }
    return 0;
}
