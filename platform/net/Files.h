#pragma once

#include <cstdint>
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
    // The whole file; nothing when it cannot be read.
    static std::optional<std::string> ReadAll(const std::string& path);
};

} // namespace Platform
