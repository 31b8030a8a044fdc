#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace QEL
{

// The demo's writable copy, the shell's data folder when no --data is given: pictures and logs never
// go into the source tree. The copy is made in a temporary folder beside its place and renamed into
// place only when whole, with a list of the files it copied and their digests (`.demo-copy`). At
// every start the copy is compared with that list and with the source: a broken copy (one the old
// direct copy left half made) is replaced, an untouched copy of a demo that has changed since is
// refreshed, and a copy the user has changed is kept, with a notice. Files that are not the demo's
// (settings, logs, downloaded pictures) move along with every refresh.
class DemoCopy
{
public:
    struct Result
    {
        std::string dir;    // the data folder to play; empty on failure
        std::string notice; // one line to show the user, or empty
        std::string error;  // why there is no data folder
    };

    // The folder that holds the copy (`qel` inside it): $XDG_DATA_HOME, else ~/.local/share; nothing
    // without either, since a shared temporary folder could be written by other users first. Nothing
    // with `error` set when the one that is set is unusable: a relative XDG_DATA_HOME, a HOME that is
    // no folder.
    static std::optional<std::filesystem::path> BaseFromEnvironment(std::string& error);

    // Makes, checks or refreshes `base/qel` from `source` (its content/ and images/). `step`, for
    // tests, is called after each file of a new copy is written and before each rename.
    static Result Prepare(const std::filesystem::path& source, const std::filesystem::path& base,
                          const std::function<void(const std::string& step)>& step = {});
};

} // namespace QEL
