#pragma once

#include "platform/base/EngineService.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace Platform
{

// The game's log: one line per call, at a level. Standard error carries warnings and errors (the
// problems a user or an author must see); debug lines only when asked (SetVerbose). A log file, when
// set, takes every line of every level. A sink, when set, takes every line instead of both (LogCapture
// sets one for a test). An engine with a log of its own (EngineLog) takes the lines logged while it
// runs instead. Game thread only.
class Log
{
public:
    enum class Level
    {
        Debug,
        Warning,
        Error
    };
    using Sink = std::function<void(Level level, std::string_view line)>;

    static void Debug(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(Level level, std::string_view line);

    // Returns the sink it replaces; an empty sink restores standard error and the file.
    static Sink SetSink(Sink sink);
    // The same, for a sink that wants only the lines.
    static Sink SetSink(std::function<void(std::string_view line)> sink);
    // Debug lines on standard error too.
    static void SetVerbose(bool verbose);
    // Every line also goes to `file` (not owned; null: none), flushed at each line so that a crash
    // loses nothing.
    static void SetFile(std::FILE* file);
};

class Engine;

// The log of one engine: a sink of its own takes the lines logged while the engine runs a frame or a
// hook of its scene, so that two engines in one process keep their lines apart. Without one, they go
// where the process's log sends them.
class EngineLog : public EngineService
{
public:
    explicit EngineLog(Engine& /*engine*/) {}
    EngineLog() = default;

    // Returns the sink it replaces; an empty sink hands the lines back to the process's log.
    Log::Sink SetSink(Log::Sink sink);

    // While one lives, the lines of its thread go to `log` (innermost first).
    class Scope
    {
    public:
        explicit Scope(const EngineLog& log);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const EngineLog* _outer;
    };

private:
    friend class Log;
    Log::Sink _sink;
};

} // namespace Platform
