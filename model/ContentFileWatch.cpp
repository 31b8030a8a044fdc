#include "model/ContentFileWatch.h"

#include "model/ContentReader.h"

#include <string_view>
#include <sys/stat.h>

namespace QEL
{
namespace
{

std::int64_t Nanoseconds(const struct timespec& at)
{
    return static_cast<std::int64_t>(at.tv_sec) * 1'000'000'000 + at.tv_nsec;
}

std::int64_t NowNs()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// FNV-1a over 8 bytes at a time: fast enough to be a small part of a read, and a changed file
// that keeps its size and time is rare enough that a 64-bit hash settles it.
std::uint64_t Hash(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8)
    {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 8; ++i)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        hash = (hash ^ word) * 1099511628211ull;
    }
    for (; at < bytes.size(); ++at)
        hash = (hash ^ static_cast<unsigned char>(bytes[at])) * 1099511628211ull;
    return hash ^ bytes.size();
}

} // namespace

std::optional<std::string> ContentFileWatch::ReadIfChanged()
{
    // The modification time is the file system's wall clock, so it is compared with that clock,
    // never with the game's.
    struct stat info
    {
    };
    const bool statted = ::stat(_path.c_str(), &info) == 0;
    const auto size = statted ? static_cast<std::uintmax_t>(info.st_size) : 0;
    const std::int64_t mtime = statted ? Nanoseconds(info.st_mtim) : 0;
    if (_known && _settled && statted && size == _size && mtime == _mtimeNs)
        return std::nullopt;

    std::string text;
    try
    {
        text = ContentReader::ReadFile(_path);
    }
    catch (...)
    {
        _known = false;
        throw;
    }
    const std::uint64_t hash = Hash(text);
    const bool same = _known && hash == _hash && text.size() == _size;
    _known = true;
    _size = text.size();
    _mtimeNs = mtime;
    _hash = hash;
    _settled = statted && NowNs() - mtime > TrustAfterNs;
    if (same)
        return std::nullopt;
    return text;
}

} // namespace QEL
