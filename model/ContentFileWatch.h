#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace QEL
{

// Tells whether a content file changed since it was last read, so that a file read again at every
// picker is parsed only when it changed. A file whose size and modification time are as at the last
// read is taken as unchanged without opening it, unless that time is too recent to be trusted (a
// write in the same tick leaves it as it was); otherwise its bytes are read and compared by a hash.
class ContentFileWatch
{
public:
    explicit ContentFileWatch(std::string path) : _path(std::move(path)) {}

    // The file's text when it changed since the last text returned (always on the first call);
    // nothing when it did not. Throws ContentError as ContentReader::ReadFile does, and then the
    // next call reads the file again.
    std::optional<std::string> ReadIfChanged();
    // The next ReadIfChanged returns the text whatever the file's state.
    void Forget() { _known = false; }

    const std::string& Path() const { return _path; }

    // A modification time within this much of the read is re-checked by its bytes at the next call.
    static constexpr std::int64_t TrustAfterNs = 2'000'000'000;

private:
    std::string _path;
    bool _known = false;
    bool _settled = false;     // the stamp was old enough at the last check to be trusted
    std::uintmax_t _size = 0;  // bytes
    std::int64_t _mtimeNs = 0; // since the epoch of the file system's clock
    std::uint64_t _hash = 0;   // of the bytes last returned
};

} // namespace QEL
