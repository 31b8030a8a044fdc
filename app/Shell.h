#pragma once

#include "app/ShellOptions.h"

namespace Platform
{
class Engine;
} // namespace Platform

namespace QEL
{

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
    bool LimitReached(const Platform::Engine& engine, long frames) const;

    ShellOptions _options;
};

} // namespace QEL
