#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{

// What the desktop shell puts in the host app's place: it appends every message as one line to a
// file (flushed at once) and, when asked, speaks the value of each "Speak" message with espeak-ng,
// one after another on a thread of its own so that the game never waits for speech.
class DesktopHost
{
public:
    struct Options
    {
        std::string messagesFile; // "" for none
        bool speak = false;
        // Found on PATH; run with an argument vector, never a shell. It may stop reading (or exit)
        // before it has the whole text: the game goes on.
        std::string speaker = "espeak-ng";
        std::vector<std::string> speakerArgs{"-v", "en"}; // the text goes in on standard input
        // Each text is spoken with the voice of its script (SpeechVoice), given as "-v VOICE" before
        // speakerArgs, which then name no voice.
        bool voicePerScript = false;
    };

    explicit DesktopHost(Options options);
    ~DesktopHost(); // uninstalls itself; lets the speech under way finish, drops the rest
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Makes this host the receiver of the host bridge's calls.
    void Install();
    void Receive(const std::string& message);

    // Blocks until every text received so far has been spoken (at once when not speaking).
    void WaitUntilSpoken();
    // Why the messages file could not be opened (without waiting: a pipe that nothing reads is
    // refused); "" when it was, or none was asked for.
    const std::string& OpenError() const { return _openError; }
    // Why the messages file lost a line (the first time, said once on standard error as it happens);
    // "" while none was lost.
    const std::string& LostWrite() const { return _lostWrite; }

    // The "Value" of a {"Action": "Speak", ...} message; nothing for any other message.
    static bool SpeakValue(const std::string& message, std::string& value);

private:
    void SpeakLoop();

    Options _options;
    std::FILE* _file = nullptr;
    std::string _openError;
    std::string _lostWrite;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _spoken;
    std::deque<std::string> _toSpeak; // guarded by _mutex
    bool _speaking = false;           // guarded by _mutex: a text is being spoken
    bool _stopping = false;           // guarded by _mutex
    std::thread _speaker;
};

} // namespace Platform
