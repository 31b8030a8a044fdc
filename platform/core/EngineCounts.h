#pragma once

#include <cstddef>
#include <string>

namespace Platform
{

class Engine;

// What an engine holds at one moment, and what its process uses: the figures a long run watches,
// since none of them may grow while the same game is played over and over. Taken between frames,
// when the frame's destroys have run.
struct EngineCounts
{
    std::size_t objects = 0; // scene objects
    std::size_t components = 0;
    std::size_t routines = 0;
    std::size_t delayedCalls = 0;
    std::size_t tweens = 0;   // running
    int bodies = 0;           // in the physics world; 0 without one
    int openFiles = -1;       // file descriptors of the process; -1 where that cannot be read
    long residentKb = -1;     // resident memory now; -1 where that cannot be read
    long peakResidentKb = -1; // the high-water mark of resident memory since the process started

    static EngineCounts Of(const Engine& engine);
    // "objects=N components=N ... peak_rss_kb=N", one line without its end.
    std::string ToLine() const;
};

} // namespace Platform
