/*
 * Sends a line to the first taker: the sink of the engine log whose Scope is innermost on this
 * thread, then the process's sink, then the file and standard error together.
 */
#include "platform/base/Log.h"

namespace Platform
{

namespace
{

struct Routing
{
    Log::Sink sink;
    bool verbose = false;
    std::FILE* file = nullptr;
};

Routing& Current()
{
    static Routing routing;
    return routing;
}

thread_local const EngineLog* engineLog = nullptr;

void Put(std::FILE* to, std::string_view line)
{
    // A string_view need not end in a null character, so its length is passed as the precision.
    std::fprintf(to, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(to);
}

} // namespace

void Log::Write(Level level, std::string_view line)
{
    // An engine log without a sink falls through to the process's routing, not to an outer scope's
    // log.
    if (engineLog != nullptr && engineLog->_sink)
    {
        engineLog->_sink(level, line);
        return;
    }
    const Routing& routing = Current();
    if (routing.sink)
    {
        routing.sink(level, line);
        return;
    }
    if (routing.file != nullptr)
        Put(routing.file, line);
    if (level != Level::Debug || routing.verbose)
        Put(stderr, line);
}

void Log::Debug(std::string_view line)
{
    Write(Level::Debug, line);
}

void Log::Warning(std::string_view line)
{
    Write(Level::Warning, line);
}

void Log::Error(std::string_view line)
{
    Write(Level::Error, line);
}

Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(Current().sink);
    Current().sink = std::move(sink);
    return previous;
}

Log::Sink Log::SetSink(std::function<void(std::string_view line)> sink)
{
    // Tested before wrapping: a lambda around an empty function would count as a set sink and
    // throw when called.
    if (!sink)
        return SetSink(Sink());
    return SetSink([sink = std::move(sink)](Level, std::string_view line) { sink(line); });
}

void Log::SetVerbose(bool verbose)
{
    Current().verbose = verbose;
}

void Log::SetFile(std::FILE* file)
{
    Current().file = file;
}

Log::Sink EngineLog::SetSink(Log::Sink sink)
{
    Log::Sink previous = std::move(_sink);
    _sink = std::move(sink);
    return previous;
}

// Only the log's address is kept, so it must outlive the scope; scopes must end innermost first.
EngineLog::Scope::Scope(const EngineLog& log) : _outer(engineLog)
{
    engineLog = &log;
}

EngineLog::Scope::~Scope()
{
    engineLog = _outer;
}

} // namespace Platform
