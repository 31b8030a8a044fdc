/*
 * Both methods share one sink, which Debug tests at each call.
 */
#include "platform/base/Log.h"

#include <cstdio>

namespace Platform
{

namespace
{

Log::Sink& CurrentSink()
{
    static Log::Sink sink;
    return sink;
}

} // namespace

void Log::Debug(std::string_view line)
{
    if (const Sink& sink = CurrentSink())
    {
        sink(line);
        return;
    }
    // A string_view need not end in a null character, so its length bounds the print.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

} // namespace Platform
