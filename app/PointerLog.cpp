/*
 * Writes input events as text lines and reads such a file back to feed them into the input queue.
 * Read checks the whole file and fills _entries in frame order; QueueFrame then walks them with
 * _next, which only moves forward, so frames must be asked for in rising order. Writing uses none
 * of that state: it needs an open _out and keeps its first failure in _lostWrite.
 */
#include "app/PointerLog.h"

#include "platform/base/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace QEL
{

using Kind = Platform::Input::Kind;

namespace
{

const char* NameOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Press:
        return "press";
    case Kind::Release:
        return "release";
    case Kind::Move:
        // Move leaves the switch for the shared return, so every path gives a word.
        break;
    }
    return "move";
}

} // namespace

PointerLog::~PointerLog()
{
    if (_out != nullptr)
        std::fclose(_out);
}

bool PointerLog::OpenForWriting(const std::string& path, std::string& error)
{
    using Platform::FileAccess;
    _out = FileAccess::OpenOutputStream(path, FileAccess::Mode::Replace, FileAccess::Named::ByUser, error);
    // Kept for the message in Written.
    _path = path;
    return _out != nullptr;
}

void PointerLog::Write(long frame, Kind kind, Platform::Vec2 point)
{
    // With no file open, recording is a silent no-op.
    if (_out == nullptr)
        return;
    // %.9g keeps every bit of a float, so a replay presses exactly where the session did.
    Written(std::fprintf(_out, "%ld %s %.9g %.9g\n", frame, NameOf(kind), static_cast<double>(point.x),
                         static_cast<double>(point.y)) > 0 &&
            std::fflush(_out) == 0);
}

void PointerLog::WriteKey(long frame, Platform::Key key)
{
    if (_out == nullptr)
        return;
    // The temporary string gives %s a terminated text and lives until the whole call is done.
    Written(std::fprintf(_out, "%ld key %s\n", frame, std::string(Platform::KeyName(key)).c_str()) > 0 &&
            std::fflush(_out) == 0);
}

void PointerLog::Written(bool ok)
{
    // Only the first failure is kept and printed; later events are still tried.
    if (ok || !_lostWrite.empty())
        return;
    // errno is read here, right after the failed call, before other calls can change it.
    _lostWrite = "cannot write " + _path + ": " + std::strerror(errno) + "; the recording is cut short here";
    std::fprintf(stderr, "qel: %s\n", _lostWrite.c_str());
}

bool PointerLog::Read(const std::string& path, std::string& error)
{
    std::string why;
    const std::optional<std::string> text =
        Platform::FileAccess::ReadInput(path, {MaxFileBytes, "a recording"}, why);
    if (!text)
    {
        error = path + ": " + why;
        return false;
    }
    std::istringstream in(*text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        // Empty lines count too, so the number in an error matches the line in the file.
        ++number;
        if (line.empty())
            continue;
        std::istringstream fields(line);
        Entry e;
        std::string kind;
        std::string name;
        std::string rest;
        bool good = static_cast<bool>(fields >> e.frame >> kind) && e.frame >= 1;
        if (good && kind == "key")
        {
            good = static_cast<bool>(fields >> name);
            e.key = Platform::KeyNamed(name);
            // An unknown key name fails the line, as does a missing one.
            good = good && e.key.has_value();
        }
        else
            good = good && (fields >> e.point.x >> e.point.y) &&
                   (kind == "press" || kind == "move" || kind == "release");
        // Anything left over fails the line: "5 press 10 20 30" is refused.
        good = good && !(fields >> rest);
        // Several events may share a frame: 7, 7, 9 passes, while 9 followed by 7 is refused.
        if (!good || (!_entries.empty() && e.frame < _entries.back().frame))
        {
            error = path + ":" + std::to_string(number) +
                    ": expected \"FRAME press|move|release X Y\" or \"FRAME key NAME\" in frame order";
            return false;
        }
        // A key line ends up as Move here, which has no effect because QueueFrame tests the key
        // first.
        e.kind = kind == "press" ? Kind::Press : kind == "release" ? Kind::Release : Kind::Move;
        _entries.push_back(e);
    }
    return true;
}

void PointerLog::QueueFrame(long frame, Platform::Input& input)
{
    // Entries of frames already past are stepped over without being queued. With entries at 3, 3
    // and 5, asking for 3 queues two, asking for 4 queues none, and the last waits for 5.
    while (_next < _entries.size() && _entries[_next].frame <= frame)
    {
        if (_entries[_next].frame == frame && _entries[_next].key)
            input.QueueKey(*_entries[_next].key);
        else if (_entries[_next].frame == frame)
            input.Queue(_entries[_next].kind, _entries[_next].point);
        ++_next;
    }
}

} // namespace QEL
