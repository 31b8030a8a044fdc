#include "flow/QELGameManager.h"

#include "check/ContentChecker.h"
#include "layout/QELSettings.h"

#include "flow/ContentErrorText.h"
#include "flow/QELScratch.h"
#include "media/QELHelper.h"
#include "model/ContentError.h"
#include "model/ContentLimits.h"
#include "model/ContentReader.h"
#include "model/JsonLocate.h"
#include "model/RandomOrder.h"
#include "model/TopicTree.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/graphics/Text.h"
#include "platform/net/DataFolder.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace QEL
{

namespace
{

// A whole-file problem (unreadable, not JSON, not a list) has no JSON path.
bool FileFailed(const std::vector<ContentError>& problems)
{
    for (const ContentError& p : problems)
    {
        if (p.Path().empty())
            return true;
    }
    return false;
}

} // namespace

void QELGameManager::SetServices(IQELHostBridge* host, IQELImageStore* images, IQELMusic* music)
{
    _host = host;
    _images = images;
    _music = music;
}

void QELGameManager::BeginStartupCheck()
{
    // The same checks as the authors' tool, while the game plays: it still plays what it can, and
    // what would stop or strand a player is logged.
    _startupCheckDue = false;
    const std::string data = GetEngine().GetService<Platform::DataFolder>().Path();
    const std::string profile = GetEngine().GetService<Platform::DataFolder>().ProfilePath();
    _startupCheck = std::async(std::launch::async, [data, profile, gate = backgroundGate] {
        if (gate)
            gate();
        const Platform::Random::PrivateSeeds ownSeeds; // the game's shuffles stay as they would be
        StartupCheckFindings findings;
        const CheckReport report = ContentChecker::Check(data, false, StartupCheckLines, profile);
        for (const ContentProblem& p : report.Problems())
        {
            if (p.severity == ContentProblem::Severity::Note)
                continue;
            if (++findings.count <= StartupCheckLines)
            {
                // The game names each file by its path, as its own content errors do.
                ContentProblem named = p;
                if (!named.file.empty())
                    named.file = ContentErrorText::PathOf(
                        named.file == PlaySettings::FileName ? profile : data, named.file);
                findings.lines.push_back(CheckReport::Line(named));
            }
            if (!p.aboutTheDevice)
                ++findings.shown;
        }
        return findings;
    });
}

bool QELGameManager::TakesInWhenDone() const
{
    return backgroundTakeIn == BackgroundTakeIn::WhenDone ||
           (backgroundTakeIn == BackgroundTakeIn::ByClock && !GetEngine().GetClock().IsSimulated());
}

bool QELGameManager::Due(bool ready) const
{
    return TakesInWhenDone() ? ready : GetEngine().GetClock().Time() >= StartupCheckSeconds;
}

bool QELGameManager::ConversationsPending()
{
    AwaitConversations();
    return _conversationsRead.valid();
}

void QELGameManager::ShowLoading()
{
    if (_loadingText != nullptr)
        _loadingText->SetActive(true);
}

void QELGameManager::Update()
{
    for (auto located = _locating.begin(); located != _locating.end();)
    {
        if (located->wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        {
            ++located;
            continue;
        }
        if (const std::string line = located->get(); _logged.insert(line).second)
            Platform::Log::Warning("content problem: " + line);
        located = _locating.erase(located);
    }
    if (_startupCheckDue && ++_framesSinceStart >= 2)
        BeginStartupCheck();
    if (_conversationsRead.valid() &&
        Due(_conversationsRead.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
    {
        AwaitConversations();
        // What was wanted while they were read follows now.
        if (_rereadWhenTakenIn)
        {
            _rereadWhenTakenIn = false;
            ContentChanged();
        }
        if (std::optional<Selection> wanted = std::exchange(_wanted, std::nullopt))
            Navigate(wanted->phrase, wanted->turn);
    }
    if (!_startupCheck.valid() ||
        !Due(_startupCheck.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
        return;
    const StartupCheckFindings findings = _startupCheck.get();
    for (const std::string& line : findings.lines)
        Platform::Log::Warning("content check: " + line);
    if (findings.count > findings.lines.size())
        Platform::Log::Warning("content check: " + std::to_string(findings.count - findings.lines.size()) +
                               " more (qel-content check lists them all)");
    // A font the device lacks is no fault of the content, and no notice for a child: the log has it.
    if (findings.shown > 0)
        Report(std::to_string(findings.shown) +
               (findings.shown == 1 ? " content problem" : " content problems") + ": see the log");
}

void QELGameManager::Start()
{
    assert(_host != nullptr && _images != nullptr && _playArea != nullptr);
    ReadSettings();
    ReadContent(true);
    // Begun at once, alongside the first picker's making, unless the conversations are still being
    // read: then once the first picker is on the screen, as the two readings of a large convs.json
    // contend for the process's memory. Either way it is in by StartupCheckSeconds (a large topic
    // tree's warnings, checked from the second frame, had held the game up to wait for them).
    if (_conversationsRead.valid())
        _startupCheckDue = true;
    else
        BeginStartupCheck();

    _area = _playArea->GetComponent<IQELPlayArea>();
    _area->SetOnFinished([this](PhrasePtr ph, Turn turn) { OnConvFinished(std::move(ph), turn); });
    _area->SetOnRefresh([this](PhrasePtr ph, Turn turn) { OnRefresh(std::move(ph), turn); });
    _area->SetOnBack([this](PhrasePtr ph, Turn turn) { Navigate(std::move(ph), turn); });
    _area->SetOnContentError([this](const ContentError& e) { OnContentError(e); });
    _area->SetOnNotice([this](const std::string& line) { ShowNotice(line); });

    // A host without its receiving class cannot take any message: start-up ends here, with the
    // reason on the screen instead of the loading label.
    try
    {
        _host->CheckHost();
    }
    catch (const std::runtime_error& e)
    {
        if (_loadingText != nullptr)
            _loadingText->SetActive(false);
        Report(e.what(), true);
        return;
    }
    _host->SendMessageToRN(QELHelper::StartMessage);
    if (!LoadConversationPicker("", Turn::Left) && _loadingText != nullptr)
        _loadingText->SetActive(false);
    _area->SetupScreen(IQELPlayArea::TopPickerScreen);
}

const std::string& QELGameManager::DataPath() const
{
    return GetEngine().GetService<Platform::DataFolder>().Path();
}

std::string QELGameManager::GetContentDir() const
{
    const std::string& data = GetEngine().GetService<Platform::DataFolder>().Path();
    std::string dir = data + "/content";
    // Asked for at every picker: said when the folder is first used, and again only when it moved.
    if (dir != _toldContentDir)
    {
        Platform::Log::Debug("Contentdir1 : " + data);
        Platform::Log::Debug("Contentdir : " + dir);
        _toldContentDir = dir;
    }
    return dir;
}

void QELGameManager::ReadSettings()
{
    // The settings are the player's: named by their path in the profile folder.
    const std::string& profile = GetEngine().GetService<Platform::DataFolder>().ProfilePath();
    for (const ContentError& p : GetEngine().GetService<QELSettings>().Load(profile))
        Report(ContentErrorText::Of(p, profile, nullptr));
}

std::string QELGameManager::GetConversations() const
{
    return ContentReader::ReadFile(GetContentDir() + "/convs.json");
}

ContentFileWatch& QELGameManager::Watch(ContentFileWatch& watch, const char* file) const
{
    const std::string path = GetContentDir() + "/" + file;
    if (watch.Path() != path)
        watch = ContentFileWatch(path);
    return watch;
}

// Reads the two indexed files, keeping every usable record: a faulty member is reported and read
// as absent, and a record that then lacks what the game needs is left out. A file that cannot be
// read leaves its index as it was.
QELGameManager::ConversationsRead QELGameManager::ReadConversations(const std::string& dataFolder)
{
    ConversationsRead read;
    std::vector<ContentError> problems;
    try
    {
        const std::string path = ContentErrorText::PathOf(dataFolder, "convs.json");
        // The text's memory is handed back as it is read: beside all of its records it had been most of
        // the start's peak.
        auto convs =
            ContentReader::ParseConversationsOfFile(ContentReader::ReadFile(path), path, false, &problems);
        // Told where they are (also off the game thread, for a large file), in the text read again.
        std::string text;
        std::optional<JsonLocate> locator;
        if (!problems.empty())
        {
            try
            {
                text = ContentReader::ReadFile(path);
                locator.emplace(text);
            }
            catch (const ContentError&)
            {
                // Then they are told without their lines.
            }
        }
        for (const ContentError& p : problems)
            read.problems.push_back(ContentErrorText::Of(p, dataFolder, locator ? &*locator : nullptr));
        read.failed = FileFailed(problems);
        if (!read.failed)
        {
            for (auto& conv : convs)
            {
                if (conv->name && !conv->dialogue.empty())
                    read.dict[*conv->name] = std::move(conv);
            }
        }
    }
    catch (const ContentError& e)
    {
        read.problems.push_back(ContentErrorText::Of(e, dataFolder, nullptr));
        read.failed = true;
    }
    return read;
}

void QELGameManager::ReadContent(bool atStartUp)
{
    AwaitConversations();
    const std::string path = GetContentDir() + "/convs.json";
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // Taken in as backgroundTakeIn says.
    std::optional<ConversationsRead> readNow;
    if (atStartUp && !error && size >= BackgroundReadBytes)
    {
        _conversationsRead = std::async(std::launch::async, [data = DataPath(), gate = backgroundGate] {
            if (gate)
                gate();
            return ReadConversations(data);
        });
        Platform::Log::Debug("convs.json: " + std::to_string(size) + " bytes, read while the game starts");
    }
    else
        readNow = ReadConversations(DataPath());
    const std::vector<Content>& tree = ReadTopicTree();
    if (!tree.empty() || _topicDict.empty())
    {
        _topicDict.clear();
        for (const Content& entry : tree)
        {
            if (TopicTree::IsTopic(entry))
                _topicDict[*entry.name] = entry;
        }
    }
    // Its problems after the topic tree's.
    if (readNow)
        TakeIn(std::move(*readNow));
}

void QELGameManager::AwaitConversations()
{
    if (!_conversationsRead.valid())
        return;
    // On the real clock the game thread never waits for the read: it is taken in once it is done.
    if (TakesInWhenDone() &&
        _conversationsRead.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    TakeIn(_conversationsRead.get());
}

void QELGameManager::TakeIn(ConversationsRead read)
{
    if (!read.failed)
        _convDict = std::move(read.dict);
    for (const std::string& p : read.problems)
        Report(p);
    _contentRead = !read.failed && !_lastTopicTree.empty();
}

void QELGameManager::ContentChanged()
{
    Platform::Log::Debug("content changed: reading it again");
    if (ConversationsPending())
    {
        // The start-up read goes on; the files are read again once it is in.
        _rereadWhenTakenIn = true;
        return;
    }
    _logged.clear(); // the new reading's problems are logged again
    ReadSettings();
    ReadContent();
    // The pickers and the tree are read again where each picker is built; read here too, so that their
    // problems show at once and a good reading is kept for a later failed one.
    ReadSelectors();
}

// Both picker files are read at every picker, so that a change shows at the next one, but parsed
// only when they changed; an unchanged file's problems are reported again as a new reading would.
const std::vector<Content>& QELGameManager::ReadTopicTree()
{
    std::optional<std::string> text;
    std::vector<ContentError> problems;
    try
    {
        text = Watch(_topicsFile, "topicsandconvs.json").ReadIfChanged();
    }
    catch (const ContentError& e)
    {
        Report(e);
        return _lastTopicTree;
    }
    if (!text)
    {
        for (const std::string& p : _topicTreeProblems)
            Report(p);
        return _lastTopicTree;
    }
    JsonLocate locator(*text);

    std::vector<Content> entries;
    try
    {
        entries = ContentReader::ParseTopics(*text, "topicsandconvs.json", &problems);
    }
    catch (const ContentError& e)
    {
        problems.push_back(e);
    }
    _topicTreeProblems.clear();
    for (const ContentError& p : problems)
    {
        _topicTreeProblems.push_back(ContentErrorText::Of(p, DataPath(), &locator));
        Report(_topicTreeProblems.back());
    }
    if (FileFailed(problems))
        return _lastTopicTree;

    // An entry the game cannot offer (no name, no parents, no picture id) is left out, so that one
    // bad line does not cost the whole picker.
    std::vector<Content> usable;
    usable.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        Content& e = entries[i];
        const char* missing = !e.name             ? "no name"
                              : e.parents.empty() ? "no parents"
                              : !TopicTree::SymbolIdOf(e.image)
                                  ? "no usable image (a URL of two \"/\"-pieces)"
                                  : nullptr;
        if (missing != nullptr)
        {
            ContentError left("topicsandconvs.json", "[" + std::to_string(i) + "]",
                              std::string("entry left out: ") + missing);
            _topicTreeProblems.push_back(ContentErrorText::Of(left, DataPath(), &locator));
            Report(_topicTreeProblems.back());
        }
        else
            usable.push_back(std::move(e));
    }
    _lastTopicTree = std::move(usable);
    return _lastTopicTree;
}

const std::vector<std::shared_ptr<Conversation>>& QELGameManager::ReadSelectors()
{
    std::optional<std::string> text;
    try
    {
        text = Watch(_selectorsFile, "convselectors.json").ReadIfChanged();
    }
    catch (const ContentError& e)
    {
        Report(e);
        return _lastSelectors;
    }
    if (!text)
    {
        for (const std::string& p : _selectorProblems)
            Report(p);
        return _lastSelectors;
    }
    JsonLocate locator(*text);

    std::vector<ContentError> problems;
    std::vector<std::shared_ptr<Conversation>> selectors;
    try
    {
        selectors = ContentReader::ParseConversations(*text, "convselectors.json", false, &problems);
    }
    catch (const ContentError& e)
    {
        problems.push_back(e);
    }
    _selectorProblems.clear();
    for (const ContentError& p : problems)
    {
        _selectorProblems.push_back(ContentErrorText::Of(p, DataPath(), &locator));
        Report(_selectorProblems.back());
    }
    if (!FileFailed(problems))
        _lastSelectors = std::move(selectors);
    return _lastSelectors;
}

template <typename T> std::vector<T> QELGameManager::ShuffleList(std::vector<T> list) const
{
    Platform::Random random = GetEngine().GetService<Platform::RandomSource>().Fresh();
    return RandomOrder::SortByRandomKeys(std::move(list), random);
}

std::vector<Content> QELGameManager::GetToplevelTopics(const std::vector<Content>& content) const
{
    std::vector<Content> top;
    for (const Content& entry : content)
    {
        if (TopicTree::IsTopLevelTopic(entry))
            top.push_back(entry);
    }
    return TopicTree::Shown(ShuffleList(std::move(top)));
}

std::vector<Content> QELGameManager::GetTopicContent(const std::string& topic,
                                                     const std::vector<Content>& content) const
{
    auto it = _topicDict.find(topic);
    if (it == _topicDict.end() || !it->second.id)
        return {};
    std::vector<Content> under;
    for (size_t i : TopicTree::EntriesUnder(content, *it->second.id))
        under.push_back(content[i]);
    return TopicTree::Shown(ShuffleList(std::move(under)));
}

bool QELGameManager::LoadConversationPicker(const std::string& topic, Turn turn)
{
    const std::vector<std::shared_ptr<Conversation>>& selectors = ReadSelectors();
    const size_t which = topic.empty() ? 0 : 1;
    if (selectors.size() <= which || selectors[which]->dialogue.empty())
    {
        Report(ContentError("convselectors.json", "[" + std::to_string(which) + "]",
                            topic.empty() ? "the top-level picker is missing or has no dialogue"
                                          : "the topic picker is missing or has no dialogue"),
               topic.empty());
        return false;
    }
    if (!topic.empty() && _topicDict.find(topic) == _topicDict.end())
    {
        Report("topicsandconvs.json: no topic named \"" + topic + "\" was there when the game started");
        return false;
    }
    if (!topic.empty())
        if (std::optional<std::string> why = TopicTree::WhyItOpensItself(_topicDict.at(topic)))
        {
            Report("topicsandconvs.json: \"" + topic + "\": " + *why);
            return false;
        }

    const std::vector<Content>& tree = ReadTopicTree();
    std::vector<Content> offered = topic.empty() ? GetToplevelTopics(tree) : GetTopicContent(topic, tree);
    if (offered.empty())
    {
        Report("topicsandconvs.json: " + (topic.empty()
                                              ? std::string("no top-level topic to offer")
                                              : "the topic \"" + topic + "\" has no entries to offer"),
               topic.empty());
        return false;
    }

    std::vector<size_t> indices(offered.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    std::vector<std::string> urls;
    for (const Content& entry : offered)
        urls.push_back(*entry.image);
    std::shared_ptr<Conversation> picker = TopicTree(offered).BuildPicker(*selectors[which], topic, indices);
    _images->LoadImages(urls);

    if (_messageStays)
    {
        // The fault that kept the game from a picker is mended: its report now goes in time.
        _messageStays = false;
        _hideMessage = Invoke([this]() { HideMessage(); }, MessageSeconds);
    }
    _topics.push_back(picker);
    if (!OnConversationSelected(picker, turn, topic.empty()))
    {
        _topics.pop_back();
        return false;
    }
    return true;
}

bool QELGameManager::OnConversationSelected(std::shared_ptr<Conversation> conv, Turn turn, bool faultStays)
{
    _playingPicker = !_topics.empty() && conv == _topics.back();
    try
    {
        _area->LoadConversation(std::move(conv), turn);
    }
    catch (const ContentError& e)
    {
        Report(e, faultStays);
        return false;
    }
    if (_loadingText != nullptr)
        _loadingText->SetActive(false);
    if (_music != nullptr)
        _music->MusicStart();
    return true;
}

void QELGameManager::OnContentError(const ContentError& error)
{
    // The top-level picker itself cannot be played: nothing above it to go back to.
    const bool topLevel = _playingPicker && _topics.size() <= 1;
    Report(error, topLevel);
    if (topLevel)
    {
        _topics.clear();
        _area->SetupScreen(IQELPlayArea::TopPickerScreen);
        return;
    }
    Navigate(nullptr, Turn::Left);
}

bool QELGameManager::PlayByName(const std::string& name, Turn turn)
{
    if (ConversationsPending())
        return false;
    auto it = _convDict.find(name);
    if (it == _convDict.end())
        return false;
    _host->SendMessage("LogContent", name);
    if (!OnConversationSelected(it->second, turn))
    {
        ReplayTop(turn);
        return true;
    }
    _area->SetupScreen(IQELPlayArea::ConversationScreen);
    return true;
}

bool QELGameManager::RewardEarned() const
{
    return _offerReward && _scratch != nullptr && !_playingPicker && _area->AskedAQuestion() &&
           _area->AnsweredEveryQuestionFirstTime();
}

// The end of a conversation: a reward first when it was earned, its done button then goes on as
// any end would.
void QELGameManager::OnConvFinished(PhrasePtr ph, Turn turn)
{
    if (!RewardEarned())
    {
        Navigate(std::move(ph), turn);
        return;
    }
    auto* scratch = _scratch->GetComponent<QELScratch>();
    _rewardShowing = true;
    // The handler stays set (the next reward replaces it): a handler cannot clear itself while it
    // runs. A click after back or refresh has taken the reward away finds it no longer showing.
    scratch->OnScratchDone = [this, ph, turn]() {
        if (!_rewardShowing)
            return;
        _rewardShowing = false;
        _scratch->SetActive(false);
        Navigate(ph, turn);
    };
    scratch->Show();
}

void QELGameManager::Navigate(PhrasePtr ph, Turn turn)
{
    DropReward();
    if (!ph)
    {
        if (_topics.size() >= 2)
        {
            _topics.pop_back();
            if (OnConversationSelected(_topics.back(), turn))
            {
                _area->SetupScreen(PickerScreen());
                return;
            }
        }
        _topics.clear();
        _wanted.reset(); // gone back from what was wanted while the conversations were read
        if (!ConversationsPending() && !_contentRead)
            ReadContent();
        LoadConversationPicker("", turn);
        _area->SetupScreen(IQELPlayArea::TopPickerScreen);
        return;
    }

    const PhraseKind kind = ph->GetPhraseKind();
    const std::string name = ph->GetText().value_or("");
    if (kind == PhraseKind::Conversation)
    {
        if (ConversationsPending())
        {
            // Played once they are in; until then the loading label says why nothing comes.
            _wanted = Selection{ph, turn};
            ShowLoading();
            return;
        }
        auto it = _convDict.find(name);
        if (it == _convDict.end() && !_contentRead)
        {
            // The conversations could not be read at start-up (the host still writing them): try again.
            ReadContent();
            it = _convDict.find(name);
        }
        if (it == _convDict.end())
        {
            Report("convs.json: no conversation named \"" + name + "\", which the topic tree offers");
            ReplayTop(turn);
            return;
        }
        _host->SendMessage("LogContent", name);
        if (!OnConversationSelected(it->second, turn))
        {
            ReplayTop(turn);
            return;
        }
        _area->SetupScreen(IQELPlayArea::ConversationScreen);
    }
    else if (kind == PhraseKind::Topic)
    {
        _host->SendMessage("LogContent", name);
        if (!LoadConversationPicker(name, turn))
        {
            ReplayTop(turn);
            return;
        }
        _area->SetupScreen(IQELPlayArea::TopicPickerScreen);
    }
    else
    {
        Report("a selection of the type \"" + ph->GetPhraseType() + "\" cannot be opened");
        ReplayTop(turn);
    }
}

int QELGameManager::PickerScreen() const
{
    return _topics.size() >= 2 ? IQELPlayArea::TopicPickerScreen : IQELPlayArea::TopPickerScreen;
}

void QELGameManager::ReplayTop(Turn turn)
{
    if (_topics.empty())
    {
        LoadConversationPicker("", turn);
        _area->SetupScreen(IQELPlayArea::TopPickerScreen);
        return;
    }
    if (!OnConversationSelected(_topics.back(), turn))
    {
        // Not even the picker it was chosen on plays now: the top level is built afresh.
        _topics.clear();
        LoadConversationPicker("", turn);
        _area->SetupScreen(IQELPlayArea::TopPickerScreen);
        return;
    }
    _area->SetupScreen(PickerScreen());
}

// Back or refresh while the reward shows: it goes, and its done button with it.
void QELGameManager::DropReward()
{
    if (!_rewardShowing)
        return;
    _rewardShowing = false;
    _scratch->SetActive(false);
}

void QELGameManager::OnRefresh(PhrasePtr ph, Turn turn)
{
    DropReward();
    ReadSettings();
    if (_topics.empty())
    {
        Navigate(std::move(ph), turn);
        return;
    }
    std::shared_ptr<Conversation> top = _topics.back();
    _topics.pop_back();
    if (!LoadConversationPicker(top->name.value_or(""), turn))
    {
        // The old picker stays: a refresh never leaves the stack without its top.
        _topics.push_back(top);
        ReplayTop(turn);
        return;
    }
    _area->SetupScreen(IQELPlayArea::TopicPickerScreen);
}

void QELGameManager::Report(const ContentError& error, bool stays)
{
    // Reading a large file again to place the problem would hold a frame up: on the real clock it is
    // shown now with the file's path, and logged with its place once found. A headless run waits for
    // it, as nobody watches its frames and its log stays the same in every run.
    std::error_code failed;
    const auto size = std::filesystem::file_size(ContentErrorText::PathOf(DataPath(), error.File()), failed);
    if (!error.File().empty() && !error.Path().empty() && !failed && size > BackgroundReadBytes &&
        TakesInWhenDone())
    {
        Report(ContentErrorText::Of(error, DataPath(), nullptr, 0), stays, false);
        _locating.push_back(std::async(std::launch::async, [error, data = DataPath()] {
            return ContentErrorText::Of(error, data, nullptr, ContentReader::MaxFileBytes);
        }));
        return;
    }
    Report(ContentErrorText::Of(error, DataPath(), nullptr, ContentReader::MaxFileBytes), stays);
}

void QELGameManager::Report(const std::string& message, bool stays, bool log)
{
    // The log has each problem once: a fault met at every picker (or by a player that takes the same
    // entry again and again) had filled it many times a second. The screen shows it each time.
    if (log && _logged.insert(message).second)
        Platform::Log::Warning("content problem: " + message);
    // The log has it whole; the screen a line that fits (a name may be any length), its file named
    // from the data folder on (the folder's own path can take most of the line on a device).
    const std::string folder = DataPath() + "/";
    const bool inFolder = DataPath().size() > 0 && message.compare(0, folder.size(), folder) == 0;
    _shownMessages.push_back(ContentLimits::Cut(inFolder ? message.substr(folder.size()) : message,
                                                ContentLimits::MaxMessageCharacters));
    // The label holds the latest few reports; older ones are in the log.
    if (_shownMessages.size() > 4)
        _shownMessages.erase(_shownMessages.begin());
    _messageStays = _messageStays || stays;
    ShowMessages();
    CancelInvoke(_hideMessage);
    _hideMessage = {};
    if (!_messageStays)
        _hideMessage = Invoke([this]() { HideMessage(); }, MessageSeconds);
}

void QELGameManager::ShowNotice(const std::string& line)
{
    // A picker's count of missing pictures says nothing of the conversation chosen on it.
    if (!_notice.empty())
    {
        if (auto old = std::find(_shownMessages.begin(), _shownMessages.end(), _notice);
            old != _shownMessages.end())
            _shownMessages.erase(old);
        _notice.clear();
        if (_shownMessages.empty())
            HideMessage();
        else
            ShowMessages();
    }
    if (line.empty())
        return;
    Report(line, false);
    _notice = _shownMessages.back();
}

void QELGameManager::ShowMessages()
{
    if (_messageText == nullptr)
        return;
    std::string text;
    for (const std::string& line : _shownMessages)
        text += (text.empty() ? "" : "\n") + line;
    if (auto* label = _messageText->GetComponent<Platform::Text>())
        label->SetText(text);
    _messageText->SetActive(true);
}

void QELGameManager::HideMessage()
{
    CancelInvoke(_hideMessage);
    _hideMessage = {};
    _messageStays = false;
    _shownMessages.clear();
    _notice.clear();
    if (_messageText != nullptr)
        _messageText->SetActive(false);
}

} // namespace QEL
