#pragma once

#include "platform/base/EngineService.h"

namespace Platform
{

class Engine;

// The screen size of one engine, in pixels (2400 x 1080 until set). The shell sets it to its
// window's or offscreen surface's size; the headless driver to the size it was given. Read at call
// time by everything that lays out. Reached as engine.GetService<Screen>().
class Screen : public EngineService
{
public:
    explicit Screen(Engine&) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    // width and height in pixels, both positive.
    void SetSize(int width, int height);

private:
    int _width = 2400;
    int _height = 1080;
};

} // namespace Platform
