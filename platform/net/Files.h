#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace Platform
{

// The few file operations the game needs; none of them throws.
class Files
{
public:
    static bool Exists(const std::string& path);
    // Size in bytes of a regular file; nothing when there is none.
    static std::optional<std::uintmax_t> Size(const std::string& path);
    static bool IsFolder(const std::string& path);
    // Creates the folder and its parents; true when it exists afterwards.
    static bool CreateFolder(const std::string& path);
    // The whole file: a regular file of at most `maxBytes` (FileAccess::ReadInput); nothing when it
    // cannot be read, with `error` saying why.
    static constexpr std::uint64_t DefaultMaxBytes = 256u << 20;
    static std::optional<std::string> ReadAll(const std::string& path,
                                              std::uint64_t maxBytes = DefaultMaxBytes,
                                              std::string* error = nullptr);
    // Writes `path` whole or not at all: `write` fills a temporary file beside it (returning false,
    // or a failed write, stops there), which is flushed to the disk and only then renamed over
    // `path`; a failed or interrupted write leaves what was at `path` as it was. A `path` that exists
    // and is not a regular file (a folder, a device, a pipe) is refused. On failure `error` says why.
    static bool WriteAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write,
                                std::string* error = nullptr);
    // Removes from `folder` what a killed writer left: files named "NAME.tmp-PID-..." (the temporary
    // names of WriteAtomically and of the tools' staged files) whose process is gone. A live
    // process's are its own to finish. Returns how many went.
    static std::size_t RemoveLeftovers(const std::string& folder);
};

} // namespace Platform
