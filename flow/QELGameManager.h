#pragma once

#include "flow/IQELPlayArea.h"
#include "media/IQELHostBridge.h"
#include "media/IQELImageStore.h"
#include "media/IQELMusic.h"
#include "model/Content.h"
#include "model/ContentError.h"
#include "model/ContentFileWatch.h"
#include "model/Conversation.h"
#include "model/TopicTree.h"
#include "platform/core/Component.h"

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QEL
{

class ContentError;

// The top-level controller: reads the content and the play settings at start-up (the settings again at every
// refresh), builds the pickers from the topic tree, keeps the topic stack and decides, whenever a
// conversation ends or back or refresh is pressed, what is played next and which buttons show. Bad content
// never stops it: the faulty record or step is reported on the message label (at least MessageSeconds) and in
// the log, and the game goes on from the picker on top of the stack.
class QELGameManager : public Platform::Component
{
public:
    // Pickers show at most this many entries.
    static constexpr size_t MaxShown = TopicTree::MaxShown;
    // A content report stays on screen at least this long (seconds).
    static constexpr float MessageSeconds = 5.0f;

    // The collaborators, set before the first frame: the host bridge and the image store are
    // required, the music may be absent (a silent game).
    void SetServices(IQELHostBridge* host, IQELImageStore* images, IQELMusic* music);

    std::vector<Content> GetToplevelTopics(const std::vector<Content>& content) const;
    std::vector<Content> GetTopicContent(const std::string& topic, const std::vector<Content>& content) const;
    // Builds the picker of `topic` ("" for the top level), pushes it and plays it. False, with the
    // fault reported, when no picker can be built; the stack is then as before.
    bool LoadConversationPicker(const std::string& topic, Turn turn);
    // Hands `conv` to the play area. False, with the content error reported (to stay on screen when
    // `faultStays`), when it cannot start.
    bool OnConversationSelected(std::shared_ptr<Conversation> conv, Turn turn, bool faultStays = false);
    // Plays the conversation `name` as if it had been taken on the picker on top of the stack (the
    // content-log message, screen 2); false, with nothing changed, when the content has none (or
    // while ConversationsPending: ask again then).
    bool PlayByName(const std::string& name, Turn turn);
    // The conversations read at start-up off the game thread are not in yet (only ever on the real
    // clock: see BackgroundTakeIn); taken in here when they are done.
    bool ConversationsPending();
    // The same without taking them in (never waits).
    bool ReadingConversations() const { return _conversationsRead.valid(); }
    // The loading label, until the next hand-over to the play area.
    void ShowLoading();

    // How work done off the game thread at start-up (a large convs.json's read, the start-up check) is
    // taken in. AtFixedTime: at StartupCheckSeconds of game time, waiting for it then if need be, so
    // that its problems come at the same frame in every run (a headless run on the simulated clock:
    // nobody watches its frames). WhenDone: at the first frame after it is done, never waiting (a
    // window or a page: a frame held up for a large file froze the game for seconds); a
    // conversation taken before then shows the loading label and plays once they are in. ByClock:
    // AtFixedTime on a simulated clock, WhenDone on the real one.
    enum class BackgroundTakeIn
    {
        ByClock,
        AtFixedTime,
        WhenDone
    };
    BackgroundTakeIn backgroundTakeIn = BackgroundTakeIn::ByClock;
    // Run on the reading threads before their work (tests hold it to see the game go on meanwhile).
    std::function<void()> backgroundGate;

    // The data folder's files have changed (live reload): they are read again now, their problems
    // shown, and a file that fails keeps its last good reading. What is on screen plays on as it was;
    // the next picker and conversation come from the new reading.
    void ContentChanged();

    const std::vector<std::shared_ptr<Conversation>>& TopicStack() const { return _topics; }
    // The message label's lines now shown, oldest first.
    const std::vector<std::string>& ShownMessages() const { return _shownMessages; }

    // Set in the scene before start.
    Platform::SceneObject* _playArea = nullptr;    // carries the IQELPlayArea
    Platform::SceneObject* _loadingText = nullptr; // visible until the first hand-over
    Platform::SceneObject* _messageText = nullptr; // carries a Text: the content reports
    Platform::SceneObject* _scratch = nullptr;     // the reward screen, carrying a QELScratch; may be null
    bool _offerReward = true;                      // the setting that turns the reward off

    // Taken in at a fixed time (see BackgroundTakeIn), the start-up check and a large convs.json's
    // read are in by this much game time (seconds): the game waits for them then, so that their lines
    // come at the same frame in every run.
    static constexpr float StartupCheckSeconds = 1.0f;
    // The start-up check logs at most this many of its findings, and then how many more there are:
    // the authors' tool lists them all (10,000 unreachable topic-tree entries had held the game up
    // while each was written out).
    static constexpr size_t StartupCheckLines = 100;
    // A conversations file at least this large is read off the game thread at start-up (smaller ones
    // take a few milliseconds), and taken in as BackgroundTakeIn says.
    static constexpr size_t BackgroundReadBytes = 4u << 20;

protected:
    void Start() override;
    void Update() override;

private:
    void OnConvFinished(PhrasePtr ph, Turn turn);
    void Navigate(PhrasePtr ph, Turn turn);
    void OnRefresh(PhrasePtr ph, Turn turn);
    // Plays the picker on top of the stack again after a fault, or a new top-level one.
    void ReplayTop(Turn turn);
    // A conversation met a content error in play and has ended: it is reported, and the game goes
    // on as after back.
    void OnContentError(const ContentError& error);
    bool RewardEarned() const;
    void DropReward();

    std::string GetContentDir() const;
    const std::string& DataPath() const;
    std::string GetConversations() const;
    // `watch`, on the content folder's `file` (set afresh when the data folder moved).
    ContentFileWatch& Watch(ContentFileWatch& watch, const char* file) const;
    // Reads both indexed files. `atStartUp`: a large conversations file is read off the game thread,
    // so that the first picker shows while it is read (see AwaitConversations).
    void ReadContent(bool atStartUp = false);
    // The conversations read at start-up, taken in: their index set and their problems reported.
    // Waits for the read if it is still going (when taken in at a fixed time; otherwise only a read
    // that is done is taken); nothing when none is.
    void AwaitConversations();
    bool TakesInWhenDone() const;
    // Whether background work is to be taken in now; `ready`: it is done.
    bool Due(bool ready) const;
    struct Selection
    {
        PhrasePtr phrase;
        Turn turn;
    };
    std::optional<Selection> _wanted; // a conversation taken while the conversations were read
    bool _rereadWhenTakenIn = false;  // the files changed while they were read
    // Problems met in play in a large file, being located in it off the game thread (on the real
    // clock only): logged when found.
    std::vector<std::future<std::string>> _locating;
    // The play settings of the data folder, for the whole engine; each bad value is reported.
    void ReadSettings();
    void BeginStartupCheck();
    // The topic tree read afresh, without its unusable entries; the last good reading when the file
    // cannot be read now. Valid until the next call.
    const std::vector<Content>& ReadTopicTree();
    const std::vector<std::shared_ptr<Conversation>>& ReadSelectors();

    template <typename T> std::vector<T> ShuffleList(std::vector<T> list) const;
    // The screen of the picker on top of the stack: a topic's, or the top level's when it is alone.
    int PickerScreen() const;

    // `log`: into the log as well (a problem still being located off the game thread is logged later).
    void Report(const std::string& message, bool stays = false, bool log = true);
    void Report(const ContentError& error, bool stays = false);
    // The play area's notice about the screen it has just put on: it replaces the notice of the screen
    // before, and an empty one only takes that away.
    void ShowNotice(const std::string& line);
    void ShowMessages();
    void HideMessage();

    IQELPlayArea* _area = nullptr;
    IQELHostBridge* _host = nullptr;
    IQELImageStore* _images = nullptr;
    IQELMusic* _music = nullptr;

    std::vector<std::shared_ptr<Conversation>> _topics; // the topic stack, current picker last
    std::map<std::string, std::shared_ptr<Conversation>> _convDict;
    std::map<std::string, Content> _topicDict;
    std::vector<Content> _lastTopicTree;                       // the last good reading
    std::vector<std::shared_ptr<Conversation>> _lastSelectors; // the last good reading
    ContentFileWatch _topicsFile{""};                          // parsed again only when changed
    ContentFileWatch _selectorsFile{""};
    std::vector<std::string> _topicTreeProblems; // of the file's last parse, told at each picker
    std::vector<std::string> _selectorProblems;
    bool _contentRead = false;   // start-up read both indexed files
    bool _playingPicker = false; // what was handed over last
    bool _rewardShowing = false;
    std::vector<std::string> _shownMessages;
    std::set<std::string> _logged; // the problems logged since the content was last read
    std::string _notice;           // the line of _shownMessages that ShowNotice put there, or ""
    bool _messageStays = false;    // the label stays until a picker is built again
    Platform::InvokeHandle _hideMessage;
    // The checks of the authors' tool, run once at start-up off the game thread.
    struct StartupCheckFindings
    {
        std::vector<std::string> lines; // the first StartupCheckLines
        size_t count = 0;               // of all of them
        size_t shown = 0;               // of those the screen counts: not the device's missing fonts
    };
    std::future<StartupCheckFindings> _startupCheck;
    // A large conversations file read at start-up off the game thread: its index and its problems.
    struct ConversationsRead
    {
        std::map<std::string, std::shared_ptr<Conversation>> dict;
        std::vector<std::string> problems; // told as ContentErrorText tells them
        bool failed = false; // the file as a whole could not be read; the index is left as it was
    };
    std::future<ConversationsRead> _conversationsRead;
    static ConversationsRead ReadConversations(const std::string& dataFolder);
    // Sets the conversations' index from a read, and reports its problems.
    void TakeIn(ConversationsRead read);
    mutable std::string _toldContentDir; // the content folder the log last named
    bool _startupCheckDue = false;
    int _framesSinceStart = 0;
};

} // namespace QEL
