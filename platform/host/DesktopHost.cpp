/*
 * Receives the messages sent through HostBridge, appends them to a file and queues the text of the
 * spoken ones. Receive runs on the caller's thread and only pushes to the queue; SpeakLoop, on its
 * own thread, pops one text at a time and runs the speaker program on it to the end. One mutex
 * guards the queue and the two flags, with _wake telling the speaker of work or shutdown and
 * _spoken telling waiters that a text is done.
 */
#include "platform/host/DesktopHost.h"

#include "platform/base/FileAccess.h"
#include "platform/host/HostBridge.h"
#include "platform/host/SpeechVoice.h"

#include <simdjson.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Platform
{
namespace
{

// Writes everything it can to a pipe whose reader may be gone. A write to a pipe without a reader
// raises SIGPIPE, which would end the whole game: it is blocked on this thread for the write, and
// one that the write raised is taken off again before the old mask comes back.
void WriteToPipe(int fd, const std::string& data)
{
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already pending before the write is not this function's to remove, so it is noted
    // here and left in place below.
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);

    bool broken = false;
    for (size_t written = 0; written < data.size();)
    {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            broken = n < 0 && errno == EPIPE;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (broken && !wasPending)
    {
        // The zero timeout makes this a poll: it takes the pending signal if there is one and
        // never waits for it.
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Runs `program` with the text on its standard input and waits for it; false when it cannot start.
bool RunWithInput(const std::string& program, const std::vector<std::string>& args, const std::string& input)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    // The child must not hold the write end, or it would never see the end of its own input.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    // The program starts with no signal blocked and SIGPIPE at its default, whatever this thread has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, zero for success. A program that starts and
    // then fails still counts as run, since its exit status is not looked at.
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (spawned != 0)
    {
        ::close(pipeEnds[1]);
        return false;
    }
    // The parent's read end is closed by now, so if the program exits early the write fails with
    // EPIPE and does not block on a full pipe. Closing the write end afterwards is what tells the
    // program that the text is complete, so it has to come before the wait.
    WriteToPipe(pipeEnds[1], input);
    ::close(pipeEnds[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}

} // namespace

DesktopHost::DesktopHost(Options options) : _options(std::move(options))
{
    if (!_options.messagesFile.empty())
    {
        // Its owner says why it could not be opened (OpenError).
        _file = FileAccess::OpenOutputStream(_options.messagesFile, FileAccess::Mode::Append,
                                             FileAccess::Named::ByUser, _openError);
    }
    // Started last, once the options and the file are set up, because the thread uses this object
    // at once.
    if (_options.speak)
        _speaker = std::thread([this] { SpeakLoop(); });
}

DesktopHost::~DesktopHost()
{
    // Goes first: the installed callback holds this pointer and must not be reached while the
    // object is taken down.
    HostBridge::SetDesktopHost(nullptr);
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _toSpeak.clear();
    }
    _wake.notify_all();
    _spoken.notify_all();
    if (_speaker.joinable())
        _speaker.join();
    if (_file != nullptr)
        std::fclose(_file);
}

void DesktopHost::Install()
{
    HostBridge::SetDesktopHost(
        [this](const std::string&, const std::string&, const std::string& message) { Receive(message); });
}

void DesktopHost::Receive(const std::string& message)
{
    if (_file != nullptr)
    {
        const bool written = std::fputs(message.c_str(), _file) >= 0 && std::fputc('\n', _file) != EOF &&
                             std::fflush(_file) == 0;
        // Only the first failure is kept and reported; later ones leave its reason in place.
        if (!written && _lostWrite.empty())
        {
            _lostWrite = "cannot write " + _options.messagesFile + ": " + std::strerror(errno) +
                         "; the messages from here on are lost";
            std::fprintf(stderr, "qel: %s\n", _lostWrite.c_str());
        }
    }
    std::string value;
    if (_options.speak && SpeakValue(message, value))
    {
        {
            // The lock covers just the push, so a text being spoken does not hold up the caller.
            std::lock_guard lock(_mutex);
            _toSpeak.push_back(std::move(value));
        }
        _wake.notify_all();
    }
}

void DesktopHost::WaitUntilSpoken()
{
    std::unique_lock lock(_mutex);
    // An empty queue is not enough: the last text has left it while it is still being spoken,
    // which _speaking shows. Stopping also ends the wait, as dropped texts are never spoken.
    _spoken.wait(lock, [&] { return !_options.speak || _stopping || (_toSpeak.empty() && !_speaking); });
}

bool DesktopHost::SpeakValue(const std::string& message, std::string& value)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(message).get(root) != simdjson::SUCCESS)
        return false;
    std::string_view action;
    std::string_view text;
    // A missing key, a value that is not a string or a root that is not an object all surface as
    // an error from get, and value is then left untouched.
    if (root["Action"].get_string().get(action) != simdjson::SUCCESS || action != "Speak" ||
        root["Value"].get_string().get(text) != simdjson::SUCCESS)
        return false;
    // The views point into the parser's memory, which goes when this function returns, so the text
    // is copied.
    value = std::string(text);
    return true;
}

void DesktopHost::SpeakLoop()
{
    bool warned = false;
    while (true)
    {
        std::string text;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_toSpeak.empty(); });
            // Stopping wins over texts still queued.
            if (_stopping)
                return;
            text = std::move(_toSpeak.front());
            _toSpeak.pop_front();
            // Set under the same lock as the pop, so no waiter can see an empty queue with the
            // text not yet marked as being spoken.
            _speaking = true;
        }
        // The text goes in on standard input, so that no text can pass for an option.
        std::vector<std::string> args;
        if (_options.voicePerScript)
            args = {"-v", SpeechVoice::For(text)};
        args.insert(args.end(), _options.speakerArgs.begin(), _options.speakerArgs.end());
        if (!RunWithInput(_options.speaker, args, text) && !warned)
        {
            warned = true;
            std::fprintf(stderr, "Cannot run %s to speak; is it installed?\n", _options.speaker.c_str());
        }
        {
            // Reached after a failed start too, so waiters are released even when the speaker
            // cannot run.
            std::lock_guard lock(_mutex);
            _speaking = false;
        }
        _spoken.notify_all();
    }
}

} // namespace Platform
