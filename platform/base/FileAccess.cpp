#include "platform/base/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

namespace
{

std::string Kind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    return "it is not a regular file";
}

std::string TooLarge(std::uint64_t size, FileAccess::Limit limit)
{
    return "it has " + std::to_string(size) + " bytes, more than the " + std::to_string(limit.maxBytes) +
           " " + limit.what + " may have";
}

std::string GrewPast(FileAccess::Limit limit)
{
    return "it grew past the " + std::to_string(limit.maxBytes) + " bytes " + limit.what + " may have";
}

// Why `path` did not open: a pipe opened for writing without waiting fails at once when nothing reads
// it, and a socket never opens; both say what stands there rather than the system's words.
std::string OpenFailure(const std::string& path, int number)
{
    struct stat there
    {
    };
    if (number == ENXIO && ::stat(path.c_str(), &there) == 0)
        return S_ISFIFO(there.st_mode) ? "it is a pipe that no program reads" : Kind(there.st_mode);
    return std::strerror(number);
}

} // namespace

FileAccess::Descriptor& FileAccess::Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = other.Release();
    }
    return *this;
}

FileAccess::Descriptor::~Descriptor()
{
    if (_fd >= 0)
        ::close(_fd);
}

int FileAccess::Descriptor::Release()
{
    const int fd = _fd;
    _fd = -1;
    return fd;
}

FileAccess::Descriptor FileAccess::OpenInput(const std::string& path, Limit limit, std::string& error,
                                             std::uint64_t* size)
{
    // Without waiting: a pipe in the file's place opens at once and is refused below, where a blocking
    // open would wait for a writer that may never come.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
    {
        error = OpenFailure(path, errno);
        return {};
    }
    struct stat info
    {
    };
    if (::fstat(fd.Get(), &info) != 0)
    {
        error = std::strerror(errno);
        return {};
    }
    if (!S_ISREG(info.st_mode))
    {
        error = Kind(info.st_mode);
        return {};
    }
    const auto bytes = static_cast<std::uint64_t>(info.st_size);
    if (bytes > limit.maxBytes)
    {
        error = TooLarge(bytes, limit);
        return {};
    }
    // A regular file never blocks; reads of it then behave as any other.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
    if (size != nullptr)
        *size = bytes;
    return fd;
}

std::optional<std::string> FileAccess::ReadInput(const std::string& path, Limit limit, std::string& error)
{
    std::uint64_t size = 0;
    Descriptor fd = OpenInput(path, limit, error, &size);
    if (!fd)
        return std::nullopt;
    // Into a string of the file's size and one byte more, so that the end of a file that kept its size
    // is seen without growing the string; a file that grows while it is read is read on, up to the limit.
    std::string text;
    text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t have = 0;
    for (;;)
    {
        if (have == text.size())
        {
            if (text.size() > limit.maxBytes)
            {
                error = GrewPast(limit);
                return std::nullopt;
            }
            text.resize(std::max<std::size_t>(text.size() * 2, 4096));
        }
        const ssize_t n = ::read(fd.Get(), text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    if (have > limit.maxBytes)
    {
        error = GrewPast(limit);
        return std::nullopt;
    }
    text.resize(have);
    return text;
}

FileAccess::Descriptor FileAccess::OpenOutput(const std::string& path, Mode mode, Named named,
                                              std::string& error)
{
    // What stands at the path is looked at before it is opened: opening a device can itself act (a
    // terminal, a tape), and a file of the program's own is never anything but a regular file.
    struct stat there
    {
    };
    const bool exists = ::lstat(path.c_str(), &there) == 0;
    if (exists && S_ISDIR(there.st_mode))
    {
        error = Kind(there.st_mode);
        return {};
    }
    if (exists && named == Named::ByProgram && !S_ISREG(there.st_mode))
    {
        error = Kind(there.st_mode);
        return {};
    }
    int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    flags |= mode == Mode::Append ? O_APPEND : 0;
    flags |= named == Named::ByProgram ? O_NOFOLLOW : 0;
    Descriptor fd(::open(path.c_str(), flags, 0644));
    if (!fd)
    {
        error = OpenFailure(path, errno);
        return {};
    }
    struct stat info
    {
    };
    if (::fstat(fd.Get(), &info) != 0)
    {
        error = std::strerror(errno);
        return {};
    }
    if (S_ISDIR(info.st_mode) || (named == Named::ByProgram && !S_ISREG(info.st_mode)))
    {
        error = Kind(info.st_mode);
        return {};
    }
    // Emptied only once it is known to be what may be written, and never a device.
    if (mode == Mode::Replace && S_ISREG(info.st_mode) && ::ftruncate(fd.Get(), 0) != 0)
    {
        error = std::strerror(errno);
        return {};
    }
    // A pipe that a program reads is written as the user asked for it: each line waits for room.
    const int now = ::fcntl(fd.Get(), F_GETFL);
    if (now >= 0)
        ::fcntl(fd.Get(), F_SETFL, now & ~O_NONBLOCK);
    return fd;
}

std::FILE* FileAccess::OpenOutputStream(const std::string& path, Mode mode, Named named, std::string& error)
{
    Descriptor fd = OpenOutput(path, mode, named, error);
    if (!fd)
        return nullptr;
    std::FILE* file = ::fdopen(fd.Get(), mode == Mode::Append ? "a" : "w");
    if (file == nullptr)
    {
        error = std::strerror(errno);
        return nullptr;
    }
    fd.Release();
    return file;
}

} // namespace Platform
