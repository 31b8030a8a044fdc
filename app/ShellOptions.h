#pragma once

#include "platform/graphics/Renderer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QEL
{

// What the shell shows: the game, or one of the previews.
enum class ShellScene
{
    Game,
    Showcase,
    Turn,
    Cards,
    Board,
};

// A change of the screen's size at a moment of game time, as a window resized or a tablet turned.
struct ShellResize
{
    double at = 0.0; // seconds of game time
    int width = 0;   // pixels
    int height = 0;
};

// The desktop shell's command line.
struct ShellOptions
{
    std::string dataDir;    // the data folder (content/ and images/); empty: the demo's copy
    std::string profileDir; // the player's folder (settings.json and logs/); empty: the data folder
    std::string assetsDir;  // empty: the assets of the source tree
    int width = 2400;
    int height = 1080;
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::string screenshot;                // written at exit when set
    std::optional<double> screenshotEvery; // seconds of game time
    std::string screenshotDir;
    std::optional<std::uint64_t> seed;
    Platform::Renderer::Backend renderer = Platform::Renderer::Backend::Default;
    std::string messagesFile; // the host messages, one line each, appended here when set
    bool speak = false;       // speak each Speak message with espeak-ng
    ShellScene scene = ShellScene::Game;
    std::string sentence;               // for the board: "NAME:INDEX" of a conversation in the data folder
    std::string conversation;           // played first, when set
    std::optional<int> autoplay;        // play by itself until this many conversations have ended
    std::string autoplayInput = "drag"; // how autoplay plays: "drag", "tap", "keys" or "scan"
    std::string recordFile;             // every pointer event with its frame, when set
    std::string replayFile;             // pointer events to play back, when set
    std::string soakReport;             // the engine's counts and the memory, every soakEvery conversations
    int soakEvery = 50;
    bool watch = false;               // read the content and settings files again whenever they change
    std::string logFile;              // the game's whole log, debug lines too, written here when set
    bool verbose = false;             // the debug lines on standard error too
    std::vector<ShellResize> resizes; // in the order given

    // The options, or nothing with the exit code to leave with: 0 when help was asked, 2 after a
    // usage error or a wrong value, reported in one line on standard error.
    static std::optional<ShellOptions> Parse(int argc, char** argv, int& exitCode);
};

} // namespace QEL
