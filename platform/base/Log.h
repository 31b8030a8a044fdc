#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform
{

// The debug log: one line per call. Lines go to standard error unless a sink is set (LogCapture
// sets one for a test; the shell may set one that writes a file). Game thread only.
class Log
{
public:
    using Sink = std::function<void(std::string_view line)>;

    static void Debug(std::string_view line);
    // Returns the sink it replaces; an empty sink restores standard error.
    static Sink SetSink(Sink sink);
};

} // namespace Platform
