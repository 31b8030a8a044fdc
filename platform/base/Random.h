#pragma once

#include "platform/base/EngineService.h"

#include <cstdint>

namespace Platform
{

class Engine;

// A pseudo-random generator (xoshiro256**, seeded through splitmix64) with distributions of its own, so
// that a seed gives the same numbers with every standard library. Game code makes a fresh Random for
// each call that shuffles; effects draw from their engine's RandomSource. A default-made generator
// takes its seed from the sequence its thread uses at the time: the engine's while it runs a frame or
// a hook of its scene, so that two engines in one process draw apart; elsewhere (the content tool,
// the checker) from the sequence of generators made outside any engine, which starts from the
// system's entropy once per process, or from SeedAll.
class Random
{
public:
    Random();
    explicit Random(std::uint64_t seed);

    // Restarts the sequence of generators made outside any engine.
    static void SeedAll(std::uint64_t seed);

    void Seed(std::uint64_t seed);
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive], both ends reachable.
    float Range(float minInclusive, float maxInclusive);
    // A non-negative whole number below 2^31 - 1 (a shuffle's sort key).
    int Next();
    // A double in [0, 1).
    double NextDouble();
    std::uint64_t NextBits();

    // While one lives, default-made generators of its thread take their seeds from a sequence of
    // their own: work on another thread (the game's start-up check) never moves the game's
    // sequence, so a seeded run repeats exactly.
    class PrivateSeeds;

    // While one lives, default-made generators of its thread take their seeds from `counter` (a
    // sequence's next step, through splitmix); nested, the innermost one counts.
    class SeedScope
    {
    public:
        explicit SeedScope(std::uint64_t& counter);
        ~SeedScope();
        SeedScope(const SeedScope&) = delete;
        SeedScope& operator=(const SeedScope&) = delete;

    private:
        std::uint64_t* _outer;
    };

    class PrivateSeeds
    {
    public:
        explicit PrivateSeeds(std::uint64_t start = 0);
        PrivateSeeds(const PrivateSeeds&) = delete;
        PrivateSeeds& operator=(const PrivateSeeds&) = delete;

    private:
        std::uint64_t _counter;
        SeedScope _scope{_counter};
    };

private:
    std::uint64_t _s[4] = {};
};

// The random numbers of one engine: the source its effects draw from (the cards' bobbing, the
// applause, the bubbles) and the sequence of seeds its per-call generators take while it runs. Two
// engines never share one, so interleaved they draw as each would alone. Seed(n) makes a run repeat:
// the same numbers as SeedAll(n) gives outside an engine.
class RandomSource : public EngineService
{
public:
    explicit RandomSource(Engine& engine);
    RandomSource();

    void Seed(std::uint64_t seed);
    Random& Shared() { return _shared; }
    // A fresh generator on the engine's seeds, wherever it is made (a default-made one takes them
    // only while the engine runs).
    Random Fresh();
    // The sequence for Random::SeedScope; a scene keeps it for the engine's lifetime.
    std::uint64_t& Seeds() { return _counter; }

private:
    std::uint64_t _counter;
    Random _shared;
};

} // namespace Platform
