#pragma once

#include "platform/base/Log.h"

#include <string>
#include <vector>

namespace Platform
{

// Collects the log's lines of every level while it lives (tests); the previous sink comes back after.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    // The lines logged at `level`, in order.
    std::vector<std::string> Lines(Log::Level level) const;
    bool Contains(std::string_view line) const;
    void Clear()
    {
        _lines.clear();
        _levels.clear();
    }

private:
    std::vector<std::string> _lines;
    std::vector<Log::Level> _levels; // of each line
    Log::Sink _previous;
};

} // namespace Platform
