#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QEL
{

// The page's parameters (`?conversation=NAME&autoplay=3&seed=1&input=keys&size=1200x540&frames=N`), handed to
// main by the page as NAME=VALUE arguments. They mirror the desktop shell's options.
struct PageOptions
{
    std::string dataDir = "/data";     // where the page put the content (the demo, or ?data=URL's)
    std::string assetsDir = "/assets"; // the built-in resources, packed with the page
    std::string child;                 // ?child=NAME: the profile folder DATA/profiles/NAME; empty: DATA
    int width = 0;                     // 0: the page's size
    int height = 0;
    std::string conversation;           // played first, when set
    std::optional<int> autoplay;        // play by itself until this many conversations have ended
    std::string autoplayInput = "drag"; // "drag", "tap", "keys" or "scan"
    std::optional<std::uint64_t> seed;
    std::optional<long> frames; // stop after this many frames (for screenshots)

    // The options, or nothing with `error` saying which parameter is wrong and why. Parameters the
    // game does not know (the page's own, such as data=) are left to the page.
    static std::optional<PageOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    // The child's profile folder (settings.json and logs/); the data folder without a child.
    std::string ProfileDir() const { return child.empty() ? dataDir : dataDir + "/profiles/" + child; }
};

} // namespace QEL
