#pragma once

namespace Platform
{

// The screen size in pixels. The shell sets it when it opens its window or offscreen surface;
// tests set it to the size they lay out for. Read at call time by everything that lays out.
class Screen
{
public:
    static int Width() { return _width; }
    static int Height() { return _height; }
    static void SetSize(int width, int height);

private:
    static inline int _width = 2400;
    static inline int _height = 1080;
};

} // namespace Platform
