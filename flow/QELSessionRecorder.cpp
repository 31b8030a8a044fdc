#include "flow/QELSessionRecorder.h"

#include "layout/QELSettings.h"

#include "board/QELFloatingBlocks.h"
#include "board/QELSwipeHint.h"
#include "cards/Draggable.h"
#include "cards/QELSentenceCard.h"
#include "flow/QELPlayArea.h"
#include "model/Conversation.h"
#include "model/IQELSentence.h"
#include "model/QELPhrase.h"
#include "platform/base/FileAccess.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/net/DataFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace QEL
{

using namespace Platform;

namespace
{

// Anonymised sessions all start here: the gaps within a session are kept, the day is not.
constexpr double AnonymousEpoch = 946684800.0; // 2000-01-01T00:00:00Z

double WallNow()
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void AddWords(std::set<std::string>& words, const std::optional<std::string>& text)
{
    if (!text)
        return;
    size_t at = 0;
    while (at < text->size())
    {
        size_t end = text->find(' ', at);
        if (end == std::string::npos)
            end = text->size();
        if (end > at)
            words.insert(text->substr(at, end - at));
        at = end + 1;
    }
}

void AddPhraseWords(std::set<std::string>& words, const Phrase& ph, int depth = 0)
{
    AddWords(words, ph.text);
    if (depth > 32)
        return;
    for (const auto* list : {&ph.choices, &ph.multipleChoice})
        if (*list)
            for (const Phrase& o : **list)
                AddPhraseWords(words, o, depth + 1);
}

// The options on offer. Never GetChoices: its shuffle draws from the shared random source, and a
// recorder that drew from it would change the game it records.
const std::vector<PhrasePtr>& OnOffer(const PhrasePtr& ph)
{
    static const std::vector<PhrasePtr> none;
    const auto* phrase = dynamic_cast<const QELPhrase*>(ph.get());
    return phrase != nullptr ? phrase->OnOffer() : none;
}

bool IsQuestion(const PhrasePtr& ph)
{
    if (ph == nullptr || (!ph->IsChoice() && !ph->IsMultipleChoice()))
        return false;
    for (const PhrasePtr& o : OnOffer(ph))
        if (o->IsCorrectChoice())
            return true;
    return false;
}

} // namespace

QELSessionRecorder::~QELSessionRecorder() = default;

std::string QELSessionRecorder::HashText(const std::string& text)
{
    // FNV-1a: stable across runs and machines, so equal texts stay equal in a shared file.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
    {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "h:%016llx", static_cast<unsigned long long>(h));
    return buf;
}

double QELSessionRecorder::Now() const
{
    return GetEngine().GetClock().Time();
}

double QELSessionRecorder::Stamp(double time) const
{
    const double wall = _origin + time;
    return _anonymize ? wall - _wallStart + AnonymousEpoch : wall;
}

std::string QELSessionRecorder::Keep(const std::string& text) const
{
    if (!_anonymize)
        return text;
    std::set<std::string> own;
    AddWords(own, text);
    for (const std::string& w : own)
        if (!_words.contains(w))
            return HashText(text);
    return text;
}

std::string QELSessionRecorder::InputNow() const
{
    if (_keyAt >= 0 && _keyAt >= _pointerAt)
        return GetEngine().GetService<QELSettings>().Get().scan ? "scan" : "keys";
    if (_pointerAt >= 0)
        return _lastWasTap ? "tap" : "drag";
    return "";
}

void QELSessionRecorder::Update()
{
    if (_origin == 0)
        _origin = WallNow() - Now();
    WatchPointer();
    if (_playArea == nullptr)
        return;

    std::shared_ptr<IQELConversation> conv = _playArea->GetConversation();
    if (conv != _conv)
    {
        if (_session)
            End();
        _conv = conv;
        _sentence = nullptr;
        if (_conv != nullptr && !_playArea->IsPicker() &&
            GetEngine().GetService<QELSettings>().Get().logSessions)
            Begin(_conv);
    }
    if (!_session || _conv == nullptr)
        return;

    std::shared_ptr<IQELSentence> sentence = _conv->GetCurrentSentence();
    if (sentence != _sentence)
    {
        if (_sentence != nullptr && _sentence->CanSwitchTurn())
            OnSent(_sentence);
        _sentence = sentence;
        _filled = 0;
        _shownAt = Now();
        _slotSince = _shownAt;
        _side = _playArea->GetTurn() == Turn::Left ? "Left" : "Right";
        _swipeHint = false;
        _cardHint = false;
        _wrong = 0;
        _wrongAttached = false;
        _phrase = nullptr;
        _question = false;
        _tallied.clear();
    }
    if (_sentence == nullptr)
        return;

    auto* board = _playArea->GetComponent<QELFloatingBlocks>();
    if (board != nullptr)
    {
        // The next sentence is drawn a while after the last one went off: its cards say when.
        const IQELCard* first =
            board->GetSentenceCards().empty() ? nullptr : board->GetSentenceCards().front();
        if (first != _firstCard)
        {
            _firstCard = first;
            _shownAt = _slotSince = Now();
        }
        // The swipe hint is active from ready on, but drawn only once it has grown after its delay.
        if (QELSwipeHint* hint = board->SwipeHint();
            hint != nullptr && hint->Object()->ActiveInHierarchy() && hint->Object()->LocalScale().x > 0.01f)
            _swipeHint = true;
        // A card's hint routine waits before its first flash: only a wait that long has shown it.
        if (Now() - _slotSince >= QELSentenceCard::HintDelay)
            for (IQELCard* card : board->GetSentenceCards())
                if (auto* c = dynamic_cast<QELSentenceCard*>(card); c != nullptr && c->IsHinting())
                    _cardHint = true;
    }

    const int filled = _sentence->GetCurrentIndex();
    const std::vector<PhrasePtr>& slots = _sentence->GetSentencePhrases();
    // A card taken back empties its slot: the card placed there next is a button of its own.
    for (; _filled > filled && _filled > 0; --_filled)
        OnTakenBack();
    while (_filled < filled && _filled < static_cast<int>(slots.size()))
    {
        OnAttached(slots[static_cast<size_t>(_filled)]);
        ++_filled;
    }
    // Whether a phrase is a question is told while its options are on offer, before it is answered
    // (a card attaches at the earliest a frame after its phrase became the current one).
    if (PhrasePtr current = _sentence->GetCurrentPhrase(); current != _phrase)
    {
        _phrase = current;
        _question = IsQuestion(current);
    }
}

void QELSessionRecorder::WatchPointer()
{
    const Input& input = GetEngine().GetInput();
    const double now = Now();
    if (!input.KeysDown().empty())
        _keyAt = now;
    if (input.PointerWentDown())
    {
        _pressAt = now;
        _pressPos = input.PointerPosition();
        _pressedWrong = nullptr;
        auto* board = _playArea != nullptr ? _playArea->GetComponent<QELFloatingBlocks>() : nullptr;
        if (board != nullptr && input.PressedObject() != nullptr && _question)
            if (auto* card = input.PressedObject()->GetComponentInParent<QELSentenceCard>())
                if (PhrasePtr ph = board->PhraseOf(card); ph != nullptr && !ph->IsCorrectChoice())
                    _pressedWrong = ph;
    }
    if (input.PointerWentUp())
    {
        const Vec2 at = input.PointerPosition();
        const float dx = at.x - _pressPos.x;
        const float dy = at.y - _pressPos.y;
        _lastWasTap = _pressAt >= 0 && now - _pressAt <= Draggable::TapTime + 1e-4 &&
                      dx * dx + dy * dy <= Draggable::TapDistance * Draggable::TapDistance;
        _pointerAt = now;
        // A wrong card let go counts only while its question is still open.
        if (_pressedWrong != nullptr && _question && _phrase != nullptr)
            for (const PhrasePtr& o : OnOffer(_phrase))
                if (o == _pressedWrong)
                    ++_wrong;
        _pressedWrong = nullptr;
    }
}

void QELSessionRecorder::Begin(const std::shared_ptr<IQELConversation>&)
{
    const PlaySettings& settings = GetEngine().GetService<QELSettings>().Get();
    _anonymize = settings.anonymizeLogs;
    _words.clear();
    LogSession s;
    if (const std::shared_ptr<const Conversation>& record = _playArea->GetRecord())
    {
        s.board = record->name.value_or("");
        for (const Sentence& sentence : record->dialogue)
            for (const Phrase& ph : sentence.sentence)
                AddPhraseWords(_words, ph);
    }
    const double wall = _origin + Now();
    _wallStart = wall;
    s.started = Stamp(Now());
    s.anonymized = _anonymize;
    _session = std::move(s);
    char id[48];
    std::snprintf(id, sizeof id, "%lld-%d", static_cast<long long>(wall * 1000.0), getpid() % 100000);
    _session->id = _anonymize ? HashText(id).substr(2) : std::string("s") + id;
    _file = SessionLog::FileNameFor(wall);
    _eventCount = 0;
    _allFirstTry = true;
    _asked = false;
    Append(SessionLog::StartLine(*_session));
}

void QELSessionRecorder::OnAttached(const PhrasePtr& card)
{
    const double now = Now();
    LogEvent e;
    e.id = _session->id + ":" + std::to_string(++_eventCount);
    e.type = "button";
    e.time = Stamp(now);
    e.label = Keep(card->GetText().value_or(""));
    e.buttonId = card->GetSymbol().value_or("");
    e.boardId = _session->board;
    e.spoken = GetEngine().GetService<QELSettings>().Get().speakOnAttach;
    e.side = _side;
    e.input = InputNow();
    e.seconds = now - _shownAt;
    e.wrong = _wrong;
    e.hint = _cardHint;
    Append(SessionLog::EventLine(_session->id, e));
    _session->events.push_back(e);

    // A right answer taken back and placed again is still the one answer to its question.
    const bool tallied = std::find(_tallied.begin(), _tallied.end(), _phrase) != _tallied.end();
    if (_question && !tallied)
    {
        if (!card->IsCorrectChoice())
            _wrongAttached = true;
        else
        {
            _tallied.push_back(_phrase);
            LogEvent tally;
            tally.id = _session->id + ":" + std::to_string(++_eventCount);
            tally.time = e.time;
            tally.text = e.label;
            tally.side = _side;
            tally.correct = _wrong == 0 && !_wrongAttached;
            _asked = true;
            _allFirstTry = _allFirstTry && *tally.correct;
            Append(SessionLog::EventLine(_session->id, tally));
            _session->events.push_back(tally);
            _wrongAttached = false;
        }
    }
    _wrong = 0;
    _cardHint = false;
    _slotSince = now;
}

void QELSessionRecorder::OnTakenBack()
{
    LogEvent e;
    e.id = _session->id + ":" + std::to_string(++_eventCount);
    e.type = "action";
    e.action = ":backspace";
    e.time = Stamp(Now());
    e.side = _side;
    e.input = InputNow();
    Append(SessionLog::EventLine(_session->id, e));
    _session->events.push_back(e);
    _slotSince = Now();
}

void QELSessionRecorder::OnSent(const std::shared_ptr<IQELSentence>& sentence)
{
    LogEvent e;
    e.id = _session->id + ":" + std::to_string(++_eventCount);
    e.type = "utterance";
    e.time = Stamp(Now());
    e.text = Keep(sentence->GetSentenceText());
    e.side = _side;
    e.input = InputNow();
    e.hint = _swipeHint;
    Append(SessionLog::EventLine(_session->id, e));
    _session->events.push_back(e);
}

void QELSessionRecorder::End()
{
    // The last sentence is sent as the conversation ends; back and refresh drop it unsent.
    if (_sentence != nullptr && _conv != nullptr && _conv->IsFinished() && _sentence->CanSwitchTurn())
        OnSent(_sentence);
    _session->ended = Stamp(Now());
    _session->reward = _conv != nullptr && _conv->IsFinished() && _asked && _allFirstTry;
    Append(SessionLog::EndLine(*_session));
    _session.reset();
    _sentence = nullptr;
}

void QELSessionRecorder::Append(const std::string& line)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(GetEngine().GetService<DataFolder>().ProfilePath()) / SessionLog::Folder;
    const fs::path path = folder / _file;
    auto fail = [&](const std::string& why) {
        if (!_failing)
            Log::Warning("Session log not written: " + path.string() + ": " + why);
        _failing = true;
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return fail(ec.message());
    // Appended: a line goes after whatever is there, and one write() call keeps it whole among others.
    // Opened without waiting, from the game thread: a pipe or a device put in the log's place is
    // refused at once rather than waited on.
    std::string why;
    Platform::FileAccess::Descriptor out = Platform::FileAccess::OpenOutput(
        path.string(), Platform::FileAccess::Mode::Append, Platform::FileAccess::Named::ByProgram, why);
    if (!out)
        return fail(why);
    const int fd = out.Get();
    // After a failed write the file may end in a torn line: start on a line of its own.
    const std::string text = (_failing ? "\n" : "") + line + "\n";
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    const int writeErrno = errno;
    if (done < text.size())
        return fail(std::strerror(writeErrno));
    if (_failing)
        Log::Debug("Session log written again: " + path.string());
    _failing = false;
}

} // namespace QEL
