/*
 * Compares a fresh look at each of four files with the stored one, then stores the fresh one, so a
 * change is reported by one poll and not repeated. The constructor's looks are the first baseline:
 * files already there at the start are not reported.
 */
#include "app/ContentWatch.h"

namespace QEL
{

ContentWatch::ContentWatch(const std::string& dataDir, const std::string& profileDir)
{
    for (const char* file :
         {"content/convs.json", "content/convselectors.json", "content/topicsandconvs.json"})
        _seen.push_back(Look(dataDir, file));
    _seen.push_back(Look(profileDir, "settings.json"));
}

ContentWatch::Seen ContentWatch::Look(const std::filesystem::path& dir, const std::string& file)
{
    Seen seen;
    seen.file = file;
    seen.dir = dir;
    // Errors go into ec instead of being thrown, so a file that is missing or cannot be examined
    // simply counts as not there.
    std::error_code ec;
    const std::filesystem::path path = dir / file;
    seen.exists = std::filesystem::is_regular_file(path, ec);
    if (seen.exists)
    {
        seen.size = std::filesystem::file_size(path, ec);
        seen.modified = std::filesystem::last_write_time(path, ec);
    }
    return seen;
}

std::vector<std::string> ContentWatch::Poll()
{
    std::vector<std::string> changed;
    for (Seen& seen : _seen)
    {
        Seen now = Look(seen.dir, seen.file);
        if (now.exists != seen.exists || now.size != seen.size || now.modified != seen.modified)
            changed.push_back(seen.file);
        seen = std::move(now);
    }
    return changed;
}

} // namespace QEL
