/*
 * Takes one snapshot of an engine and its process. The scene supplies its own counts, each service
 * adds its figures through AddCounts, and the Linux /proc files give open descriptors and memory.
 * A figure that /proc cannot supply is -1, which keeps it distinct from a real 0 and lets the rest
 * of the snapshot stand.
 */
#include "platform/core/EngineCounts.h"

#include "platform/core/Engine.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Platform
{
namespace
{

// The number of file descriptors open in this process, the one that lists them left out.
int OpenFiles()
{
    std::error_code error;
    // With the error_code argument, a missing directory is reported in error instead of thrown.
    std::filesystem::directory_iterator entries("/proc/self/fd", error);
    if (error)
        return -1;
    int count = 0;
    for (auto it = std::filesystem::begin(entries); it != std::filesystem::end(entries); it.increment(error))
    {
        if (error)
            return -1;
        ++count;
    }
    return count - 1;
}

// A "Name:   N kB" line of /proc/self/status, in kB; -1 when there is none.
long StatusKb(const std::string& status, const std::string& name)
{
    std::istringstream lines(status);
    std::string line;
    // The name must open the line and be followed by its colon, so a longer name with the same
    // beginning does not match.
    while (std::getline(lines, line))
        if (line.rfind(name + ":", 0) == 0)
        {
            try
            {
                // stol skips the blanks and stops at the unit: "VmRSS:   2048 kB" gives 2048. It
                // throws when no number follows.
                return std::stol(line.substr(name.size() + 1));
            }
            catch (const std::exception&)
            {
                return -1;
            }
        }
    return -1;
}

} // namespace

EngineCounts EngineCounts::Of(const Engine& engine)
{
    EngineCounts c;
    const Scene& scene = engine.GetScene();
    c.objects = scene.ObjectCount();
    c.components = scene.ComponentCount();
    c.routines = scene.Routines().Count();
    c.delayedCalls = scene.DelayedCalls().Count();
    c.tweens = scene.Tweens().ActiveCount();
    engine.ForEachService([&c](const EngineService& service) { service.AddCounts(c); });
    c.openFiles = OpenFiles();
    // Read once, so both memory figures come from the same text; if the file cannot be opened, the
    // text is empty and both become -1.
    std::ifstream in("/proc/self/status");
    std::stringstream status;
    status << in.rdbuf();
    c.residentKb = StatusKb(status.str(), "VmRSS");
    c.peakResidentKb = StatusKb(status.str(), "VmHWM");
    return c;
}

std::string EngineCounts::ToLine() const
{
    std::ostringstream line;
    line << "objects=" << objects << " components=" << components << " routines=" << routines
         << " delayed_calls=" << delayedCalls << " tweens=" << tweens << " bodies=" << bodies
         << " open_files=" << openFiles << " rss_kb=" << residentKb << " peak_rss_kb=" << peakResidentKb;
    return line.str();
}

} // namespace Platform
