#pragma once

#include "model/IQELConversation.h"
#include "model/SessionLog.h"
#include "platform/core/Component.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QEL
{

class IQELCard;
class QELPlayArea;
class Conversation;

// Keeps every conversation played (never a picker) as one session of the session log, by watching
// what the play area and its board already show: the sentence drawn, each attached card, the wrong
// cards let go, the slot and swipe hints, each sentence sent. Each line is appended to
// PROFILE_DIR/logs/YYYY-MM.jsonl and handed to the system at once; a failed write is one log line and
// the game plays on. Off with the logSessions setting; anonymizeLogs shifts the times and hashes
// texts that are not the conversation's own words.
class QELSessionRecorder : public Platform::Component
{
public:
    ~QELSessionRecorder() override;

    // The wall time, seconds since 1970 UTC, at game time 0; the engine's game time is added to it,
    // so that a simulated clock gives reproducible gaps. Defaults to the time the recorder was made.
    void SetClockOrigin(double seconds) { _origin = seconds; }
    // The session being recorded; null between conversations.
    const LogSession* Current() const { return _session ? &*_session : nullptr; }

    QELPlayArea* _playArea = nullptr; // the play area it watches; set before the first frame

    // A stable short hash of `text` ("h:" and 16 hex digits), what anonymised texts become.
    static std::string HashText(const std::string& text);

protected:
    void Update() override;

private:
    void Begin(const std::shared_ptr<IQELConversation>& conv);
    void End();
    void WatchPointer();
    void OnAttached(const PhrasePtr& card);
    void OnTakenBack();
    void OnSent(const std::shared_ptr<IQELSentence>& sentence);
    void Append(const std::string& line);
    double Now() const;
    double Stamp(double time) const; // `time` as written: shifted when anonymised
    std::string Keep(const std::string& text) const;
    std::string InputNow() const;

    double _origin = 0;    // wall seconds at game time 0
    double _wallStart = 0; // wall seconds at the session's start
    std::shared_ptr<IQELConversation> _conv;
    std::shared_ptr<IQELSentence> _sentence;
    std::optional<LogSession> _session;
    std::set<std::string> _words;         // the conversation's own words, kept when anonymising
    std::string _file;                    // the month's file the session is appended to
    std::string _side;                    // of the sentence shown
    PhrasePtr _phrase;                    // the phrase being answered
    std::vector<PhrasePtr> _tallied;      // the shown sentence's questions whose answer was tallied
    bool _question = false;               // it is a choice with a correct option
    int _filled = 0;                      // slots filled in the shown sentence
    double _shownAt = 0;                  // game time the sentence was shown
    const IQELCard* _firstCard = nullptr; // the board's, to see a new draw; never dereferenced
    double _slotSince = 0;                // game time the current slot became the one to fill
    int _wrong = 0;                       // wrong cards let go since the last attached card
    bool _wrongAttached = false;          // a wrong option of the current question took a slot
    bool _cardHint = false;               // a card's slot hint showed since the last attached card
    bool _swipeHint = false;              // the swipe hint showed for the shown sentence
    bool _allFirstTry = true;
    bool _asked = false;
    PhrasePtr _pressedWrong;
    double _pressAt = -1;
    Platform::Vec2 _pressPos{};
    bool _lastWasTap = false;
    double _pointerAt = -1; // game time of the last release
    double _keyAt = -1;     // game time of the last key press
    int _eventCount = 0;
    bool _failing = false; // the last write failed: the next line starts on a line of its own
    bool _anonymize = false;
};

} // namespace QEL
