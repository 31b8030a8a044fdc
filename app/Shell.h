#pragma once

#include "app/ShellOptions.h"

#include <memory>
#include <optional>

namespace Platform
{
class DesktopHost;
class Engine;
class EventPump;
class Renderer;
} // namespace Platform

namespace QEL
{

class GameRun;
class LoadingProgress;

// The desktop stand-in for the host app's view: opens a window (or renders offscreen when
// headless), builds the scene, feeds mouse and touch input to the engine as the primary pointer,
// runs the frame loop until the window closes or the frame or time limit is reached, and writes
// the screenshots asked for.
class Shell
{
public:
    explicit Shell(ShellOptions options) : _options(std::move(options)) {}

    // The process exit code: 0, 1 for a failure at run time, 2 when no display can be had.
    int Run();

private:
    struct Recording;
    // What the window asked for while the game waited for pictures, kept for the loop.
    struct Waited
    {
        bool quit = false;
        bool resized = false;
    };

    // The steps of a run, in order. A step that fails has said why on standard error and gives the
    // exit code; the demo's copy stands in for a missing data folder.
    std::optional<int> PrepareDataFolder();
    std::unique_ptr<Platform::Renderer> OpenRenderer(int& status) const;
    std::unique_ptr<Platform::DesktopHost> InstallHost() const;
    std::optional<int> BuildScene(Platform::Engine& engine, GameRun*& game) const;
    std::optional<int> OpenRecording(Platform::Engine& engine, Recording& recording,
                                     const long& frames) const;
    int Loop(Platform::Engine& engine, Platform::Renderer& renderer, Platform::EventPump& events,
             GameRun* game, LoadingProgress& loading, Recording& recording, Waited& waited,
             long& frames) const;
    bool LimitReached(const Platform::Engine& engine, long frames) const;

    ShellOptions _options;
};

} // namespace QEL
