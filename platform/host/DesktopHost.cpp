#include "platform/host/DesktopHost.h"

#include "platform/base/Log.h"
#include "platform/host/HostBridge.h"

#include <simdjson.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Platform
{
namespace
{

// Runs `program` with the text on its standard input and waits for it; false when it cannot start.
bool RunWithInput(const std::string& program, const std::vector<std::string>& args, const std::string& input)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    if (spawned != 0)
    {
        ::close(pipeEnds[1]);
        return false;
    }
    for (size_t written = 0; written < input.size();)
    {
        ssize_t n = ::write(pipeEnds[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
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
        _file = std::fopen(_options.messagesFile.c_str(), "a");
        if (_file == nullptr)
            Log::Debug("Cannot open the messages file " + _options.messagesFile + ": " +
                       std::strerror(errno));
    }
    if (_options.speak)
        _speaker = std::thread([this] { SpeakLoop(); });
}

DesktopHost::~DesktopHost()
{
    HostBridge::SetDesktopHost(nullptr);
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _toSpeak.clear();
    }
    _wake.notify_all();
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
        std::fputs(message.c_str(), _file);
        std::fputc('\n', _file);
        std::fflush(_file);
    }
    std::string value;
    if (_options.speak && SpeakValue(message, value))
    {
        {
            std::lock_guard lock(_mutex);
            _toSpeak.push_back(std::move(value));
        }
        _wake.notify_all();
    }
}

bool DesktopHost::SpeakValue(const std::string& message, std::string& value)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(message).get(root) != simdjson::SUCCESS)
        return false;
    std::string_view action;
    std::string_view text;
    if (root["Action"].get_string().get(action) != simdjson::SUCCESS || action != "Speak" ||
        root["Value"].get_string().get(text) != simdjson::SUCCESS)
        return false;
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
            if (_stopping)
                return;
            text = std::move(_toSpeak.front());
            _toSpeak.pop_front();
        }
        // The text goes in on standard input, so that no text can pass for an option.
        if (!RunWithInput(_options.speaker, _options.speakerArgs, text) && !warned)
        {
            warned = true;
            std::fprintf(stderr, "Cannot run %s to speak; is it installed?\n", _options.speaker.c_str());
        }
    }
}

} // namespace Platform
