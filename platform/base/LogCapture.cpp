/*
 * Swaps in a log sink that copies lines and their levels into two parallel vectors, and puts the
 * earlier sink back on destruction, so nested captures must end innermost first.
 */
#include "platform/base/LogCapture.h"

#include <algorithm>

namespace Platform
{

LogCapture::LogCapture()
{
    _previous = Log::SetSink([this](Log::Level level, std::string_view line) {
        _lines.emplace_back(line);
        _levels.push_back(level);
    });
}

LogCapture::~LogCapture()
{
    Log::SetSink(std::move(_previous));
}

std::vector<std::string> LogCapture::Lines(Log::Level level) const
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < _lines.size(); ++i)
    {
        if (_levels[i] == level)
            lines.push_back(_lines[i]);
    }
    return lines;
}

bool LogCapture::Contains(std::string_view line) const
{
    // Matches a whole line, not part of one.
    return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
}

} // namespace Platform
