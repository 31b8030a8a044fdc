/*
 * Wraps the standard filesystem calls, FileAccess and POSIX calls so that failures come back as
 * return values. WriteAtomically and RemoveLeftovers depend on one name format: the first puts its
 * process id into the temporary name, the second parses that id to tell an abandoned file from one
 * still being written. A change to the format must be made in both.
 */
#include "platform/net/Files.h"

#include "platform/base/FileAccess.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform
{

bool Files::Exists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::uintmax_t> Files::Size(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

bool Files::IsFolder(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool Files::CreateFolder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that was already there, so the answer comes
    // from looking at the path afterwards.
    return IsFolder(path);
}

std::optional<std::string> Files::ReadAll(const std::string& path, std::uint64_t maxBytes, std::string* error)
{
    std::string why;
    std::optional<std::string> text = FileAccess::ReadInput(path, {maxBytes, "the file"}, why);
    if (!text && error != nullptr)
        *error = std::move(why);
    return text;
}

bool Files::WriteAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write,
                            std::string* error)
{
    auto fail = [&](std::string why) {
        if (error != nullptr)
            *error = std::move(why);
        return false;
    };
    struct stat existing
    {
    };
    // lstat does not follow links, so a symbolic link is refused even when it leads to a regular
    // file; a path with nothing at it passes.
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return fail("it is not a regular file");
    // Beside the file, so that the rename stays within one file system; unique within the process.
    static std::atomic<unsigned> counter{0};
    const std::string temporary =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // The "x" makes fopen fail if the name already exists, so a file left by an earlier process
    // with the same id is not overwritten.
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file == nullptr)
        return fail("cannot open a new file beside it (" + temporary + "): " + std::strerror(errno));
    bool ok = write(file);
    // Saved at once, since the calls below may change errno.
    int savedErrno = errno;
    ok = std::fflush(file) == 0 && ok;
    if (ok && ::fsync(::fileno(file)) != 0)
    {
        savedErrno = errno;
        ok = false;
    }
    else if (!ok)
        savedErrno = errno != 0 ? errno : savedErrno;
    // fclose stands first so that the stream is closed after a failure too.
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        savedErrno = errno;
        ok = false;
    }
    if (!ok)
    {
        std::remove(temporary.c_str());
        return fail(std::string("cannot write the file: ") +
                    std::strerror(savedErrno != 0 ? savedErrno : EIO));
    }
    return true;
}

std::size_t Files::RemoveLeftovers(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::size_t removed = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    {
        const std::string name = entry.path().filename().string();
        const size_t at = name.rfind(".tmp-");
        if (at == std::string::npos || !entry.is_regular_file(ec))
            continue;
        // The first ".tmp-PID-" names the writer: a staged file's own temporary adds a second.
        const size_t first = name.find(".tmp-");
        // For "a.json.tmp-123-0", first is 6, the digits start at 11 and the search stops at the
        // dash at 14, giving process 123.
        const size_t digits = name.find_first_not_of("0123456789", first + 5);
        if (digits == first + 5 || digits == std::string::npos || name[digits] != '-')
            continue;
        const long pid = std::strtol(name.c_str() + first + 5, nullptr, 10);
        // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM for
        // another user's process, counts as alive and keeps the file.
        if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
            continue;
        if (fs::remove(entry.path(), ec))
            ++removed;
    }
    return removed;
}

} // namespace Platform
