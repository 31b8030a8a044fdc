#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace QEL
{

// Notices when the data folder's content files or the profile's settings.json change (`qel --watch`): each
// poll compares their size and modification time with the last poll's. Polling is cheap enough to run twice a
// second, and needs nothing from the file system that a network folder would not give.
class ContentWatch
{
public:
    ContentWatch(const std::string& dataDir, const std::string& profileDir);

    // The files (relative to their folder) changed, created or removed since the last poll.
    std::vector<std::string> Poll();

private:
    struct Seen
    {
        std::string file;
        std::filesystem::path dir;
        bool exists = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
    };
    static Seen Look(const std::filesystem::path& dir, const std::string& file);

    std::vector<Seen> _seen;
};

} // namespace QEL
