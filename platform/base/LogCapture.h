#pragma once

#include "platform/base/Log.h"

#include <string>
#include <vector>

namespace Platform
{

// Collects the debug log's lines while it lives (tests); the previous sink comes back after.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    bool Contains(std::string_view line) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<std::string> _lines;
    Log::Sink _previous;
};

} // namespace Platform
