#include "app/DemoCopy.h"

#include "platform/net/Files.h"
#include "platform/net/Md5.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <unistd.h>

namespace QEL
{

namespace
{

namespace fs = std::filesystem;

using Listing = std::map<std::string, std::string>; // path under the copy -> MD5 of its bytes

constexpr const char* kManifest = ".demo-copy";
constexpr const char* kNewPrefix = ".qel.new-";
constexpr const char* kOldPrefix = ".qel.old-";

std::optional<std::string> Digest(const fs::path& file)
{
    std::optional<std::string> bytes = Platform::Files::ReadAll(file.string());
    if (!bytes)
        return std::nullopt;
    return Platform::Md5::Hex(*bytes);
}

Listing ListSource(const fs::path& source, std::string& error)
{
    Listing listing;
    for (const char* part : {"content", "images"})
    {
        std::error_code ec;
        if (!fs::is_directory(source / part, ec))
            continue;
        for (fs::recursive_directory_iterator it(source / part, ec), end; !ec && it != end; it.increment(ec))
        {
            if (!it->is_regular_file(ec))
                continue;
            std::optional<std::string> digest = Digest(it->path());
            if (!digest)
            {
                error = "cannot read " + it->path().string();
                return {};
            }
            listing[it->path().lexically_relative(source).generic_string()] = *digest;
        }
        if (ec)
        {
            error = "cannot list " + (source / part).string() + ": " + ec.message();
            return {};
        }
    }
    if (listing.empty())
        error = "the demo in " + source.string() + " has no files";
    return listing;
}

// One line a file, "DIGEST PATH"; anything else makes the list unreadable, and the copy is then
// judged as one made before there were lists.
std::optional<Listing> ReadManifest(const fs::path& dir)
{
    std::optional<std::string> text = Platform::Files::ReadAll((dir / kManifest).string());
    if (!text)
        return std::nullopt;
    Listing listing;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);)
    {
        const std::size_t space = line.find(' ');
        if (space != 32 || line.size() <= 33)
            return std::nullopt;
        listing[line.substr(33)] = line.substr(0, 32);
    }
    if (listing.empty())
        return std::nullopt;
    return listing;
}

bool WriteManifest(const fs::path& dir, const Listing& listing, std::string& error)
{
    return Platform::Files::WriteAtomically(
        (dir / kManifest).string(),
        [&](std::FILE* file) {
            for (const auto& [path, digest] : listing)
                if (std::fprintf(file, "%s %s\n", digest.c_str(), path.c_str()) < 0)
                    return false;
            return true;
        },
        &error);
}

enum class State
{
    Missing,   // no copy yet
    Broken,    // a file of the demo is missing or cut short: a copy that was stopped
    Untouched, // every file as copied
    Changed,   // whole, but a file differs from what was copied
};

State Inspect(const fs::path& dir, const std::optional<Listing>& manifest, const fs::path& source,
              const Listing& demo)
{
    std::error_code ec;
    if (!fs::exists(dir, ec))
        return State::Missing;
    bool changed = false;
    if (manifest)
    {
        for (const auto& [path, digest] : *manifest)
            changed = changed || Digest(dir / path) != digest;
        return changed ? State::Changed : State::Untouched;
    }
    // A copy without a list was made by the direct copy of old, which a stop left with files
    // missing or cut short; a file that is whole but differs is the user's edit.
    for (const auto& [path, digest] : demo)
    {
        std::optional<std::string> copied = Platform::Files::ReadAll((dir / path).string());
        if (!copied)
            return State::Broken;
        if (Platform::Md5::Hex(*copied) == digest)
            continue;
        std::optional<std::string> original = Platform::Files::ReadAll((source / path).string());
        if (original && copied->size() < original->size() &&
            original->compare(0, copied->size(), *copied) == 0)
            return State::Broken;
        changed = true;
    }
    return changed ? State::Changed : State::Untouched;
}

bool Alive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// A start that was stopped leaves its temporary folder; one stopped between the two renames of the
// fallback swap leaves the previous copy under the old name, which goes back into place.
void Recover(const fs::path& base, const fs::path& dir)
{
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        const bool isNew = name.rfind(kNewPrefix, 0) == 0;
        const bool isOld = name.rfind(kOldPrefix, 0) == 0;
        if (!isNew && !isOld)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + std::strlen(kNewPrefix)));
        if (Alive(pid))
            continue;
        std::error_code ignored;
        if (isOld && !fs::exists(dir, ignored))
            fs::rename(it->path(), dir, ignored);
        else
            fs::remove_all(it->path(), ignored);
    }
}

// The demo's files into `tmp`, then the files of `previous` that are not the demo's (its settings,
// logs and downloaded pictures, linked rather than copied), then the list.
bool Build(const fs::path& tmp, const fs::path& source, const Listing& demo, const fs::path* previous,
           const Listing& previousDemo, const std::function<void(const std::string&)>& step,
           std::string& error)
{
    std::error_code ec;
    fs::remove_all(tmp, ec);
    for (const auto& [path, digest] : demo)
    {
        fs::create_directories((tmp / path).parent_path(), ec);
        if (!ec)
            fs::copy_file(source / path, tmp / path, ec);
        if (ec)
        {
            error = "cannot copy " + (source / path).string() + " into " + tmp.string() + ": " + ec.message();
            return false;
        }
        if (step)
            step("copied " + path);
    }
    if (previous != nullptr)
    {
        for (fs::recursive_directory_iterator it(*previous, ec), end; !ec && it != end; it.increment(ec))
        {
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc))
                continue;
            const std::string path = it->path().lexically_relative(*previous).generic_string();
            if (path == kManifest || demo.count(path) != 0 || previousDemo.count(path) != 0 ||
                fs::exists(tmp / path, fileEc))
                continue;
            fs::create_directories((tmp / path).parent_path(), fileEc);
            fs::create_hard_link(it->path(), tmp / path, fileEc);
            if (fileEc)
                fs::copy_file(it->path(), tmp / path, fileEc);
            if (fileEc)
            {
                error = "cannot keep " + it->path().string() + ": " + fileEc.message();
                return false;
            }
        }
        if (ec)
        {
            error = "cannot list " + previous->string() + ": " + ec.message();
            return false;
        }
    }
    if (!WriteManifest(tmp, demo, error))
        return false;
    if (step)
        step("listed");
    return true;
}

// `tmp` takes the place of `dir`: in one exchange where the file system has it, otherwise in two
// renames that Recover undoes when a stop falls between them.
bool Install(const fs::path& tmp, const fs::path& dir, const fs::path& base,
             const std::function<void(const std::string&)>& step, std::string& error)
{
    std::error_code ec;
    if (step)
        step("renaming");
    if (!fs::exists(dir, ec))
    {
        fs::rename(tmp, dir, ec);
        // Another start may have put its copy there first: that one is as good.
        if (ec && fs::exists(dir / kManifest))
            ec.clear();
        fs::remove_all(tmp, ec);
        return true;
    }
#ifdef __EMSCRIPTEN__
    const bool exchanged = false; // a page's file system has no exchange: the two renames below
#else
    const bool exchanged = ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0;
#endif
    if (!exchanged)
    {
        const fs::path old = base / (kOldPrefix + std::to_string(::getpid()));
        fs::rename(dir, old, ec);
        if (!ec && step)
            step("renaming the new copy");
        if (!ec)
            fs::rename(tmp, dir, ec);
        if (ec)
        {
            error = "cannot put the new copy in place of " + dir.string() + ": " + ec.message();
            return false;
        }
        fs::remove_all(old, ec);
        return true;
    }
    if (step)
        step("exchanged");
    fs::remove_all(tmp, ec);
    return true;
}

} // namespace

std::optional<fs::path> DemoCopy::BaseFromEnvironment(std::string& error)
{
    // A relative XDG_DATA_HOME is invalid (it would name a folder wherever the game was started), and
    // a HOME that is not there is no home: either is said rather than made at its path.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg != '\0')
    {
        if (!fs::path(xdg).is_absolute())
        {
            error = "XDG_DATA_HOME is \"" + std::string(xdg) + "\", not an absolute path";
            return std::nullopt;
        }
        return fs::path(xdg);
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
    {
        std::error_code ec;
        if (!fs::path(home).is_absolute() || !fs::is_directory(home, ec))
        {
            error = "HOME is \"" + std::string(home) + "\", which is not a folder";
            return std::nullopt;
        }
        return fs::path(home) / ".local" / "share";
    }
    return std::nullopt;
}

DemoCopy::Result DemoCopy::Prepare(const fs::path& source, const fs::path& base,
                                   const std::function<void(const std::string& step)>& step)
{
    Result result;
    const fs::path dir = base / "qel";
    std::error_code ec;
    fs::create_directories(base, ec);
    if (ec)
    {
        result.error = "cannot make " + base.string() + ": " + ec.message();
        return result;
    }
    Recover(base, dir);
    const Listing demo = ListSource(source, result.error);
    if (!result.error.empty())
        return result;

    const std::optional<Listing> manifest = ReadManifest(dir);
    const State state = Inspect(dir, manifest, source, demo);
    const bool sameDemo = manifest && *manifest == demo;
    if (state == State::Changed && !sameDemo)
        result.notice =
            "the demo in " + source.string() + " differs from its copy in " + dir.string() +
            ", which has been changed there and is kept: to play the source's demo, pass --data " +
            source.string();
    else if (state == State::Untouched && !manifest)
    {
        // A whole copy of old: from now on it has its list.
        if (!WriteManifest(dir, demo, result.error))
            return result;
    }
    else if (state == State::Missing || state == State::Broken || (state == State::Untouched && !sameDemo))
    {
        const fs::path tmp = base / (kNewPrefix + std::to_string(::getpid()));
        const fs::path* previous = state == State::Missing ? nullptr : &dir;
        if (!Build(tmp, source, demo, previous, manifest.value_or(Listing{}), step, result.error) ||
            !Install(tmp, dir, base, step, result.error))
        {
            fs::remove_all(tmp, ec);
            result.error = "cannot copy the demo into " + dir.string() + ": " + result.error;
            return result;
        }
    }
    result.dir = dir.string();
    return result;
}

} // namespace QEL
