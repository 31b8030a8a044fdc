#pragma once

#include "platform/core/Input.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace QEL
{

// A session's pointer events and key presses, one line each: the frame (from 1) at whose input step
// it was applied, then press|move|release and the point in pixels, or key and the key's name
// ("12 key Tab"). Queued back before the same frames of a run with the same seed and size, it plays
// the session again exactly.
class PointerLog
{
public:
    struct Entry
    {
        long frame = 0;
        Platform::Input::Kind kind = Platform::Input::Kind::Move;
        Platform::Vec2 point;
        std::optional<Platform::Key> key; // a key press, not a pointer event
    };

    // Writes to `path` as events come (flushed at each); false with `error` set when the file cannot
    // be made or opened without waiting (a pipe that nothing reads).
    bool OpenForWriting(const std::string& path, std::string& error);
    // Why the recording lost an event (the first time, said once on standard error as it happens);
    // "" while none was lost.
    const std::string& LostWrite() const { return _lostWrite; }
    void Write(long frame, Platform::Input::Kind kind, Platform::Vec2 point);
    void WriteKey(long frame, Platform::Key key);
    // Reads a whole log, a regular file of at most MaxFileBytes; false with `error` set on a file that
    // cannot be read or a malformed line.
    bool Read(const std::string& path, std::string& error);
    static constexpr std::uint64_t MaxFileBytes = 64u << 20; // some nine hours of moves at 60 a second
    // Queues into `input` every read event of `frame`, in order.
    void QueueFrame(long frame, Platform::Input& input);

    PointerLog() = default;
    PointerLog(const PointerLog&) = delete;
    PointerLog& operator=(const PointerLog&) = delete;
    ~PointerLog();

private:
    std::vector<Entry> _entries;
    size_t _next = 0;
    void Written(bool ok);

    std::FILE* _out = nullptr;
    std::string _path;
    std::string _lostWrite;
};

} // namespace QEL
