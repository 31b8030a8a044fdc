/*
 * Puts in a sink that copies lines into _lines and restores the old one on destruction, so nested
 * captures must end in reverse order.
 */
#include "platform/base/LogCapture.h"

#include <algorithm>

namespace Platform
{

LogCapture::LogCapture()
{
    _previous = Log::SetSink([this](std::string_view line) { _lines.emplace_back(line); });
}

LogCapture::~LogCapture()
{
    Log::SetSink(std::move(_previous));
}

bool LogCapture::Contains(std::string_view line) const
{
    return std::find(_lines.begin(), _lines.end(), line) != _lines.end();
}

} // namespace Platform
