#pragma once

#include <cstdint>

namespace Platform
{

// A pseudo-random generator (xoshiro256**, seeded through splitmix64) with distributions of its own, so
// that a seed gives the same numbers with every standard library. Random::Shared() is the shared
// source that effects draw from; game code makes a fresh Random for each call that shuffles. Every
// default-made generator takes its seed from one process-wide sequence, which starts from the
// system's entropy once per process, or from SeedAll: that also reseeds the shared source, so that a
// seeded run repeats exactly.
class Random
{
public:
    Random();
    explicit Random(std::uint64_t seed);

    static Random& Shared();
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
    class PrivateSeeds
    {
    public:
        explicit PrivateSeeds(std::uint64_t start = 0);
        ~PrivateSeeds();
        PrivateSeeds(const PrivateSeeds&) = delete;
        PrivateSeeds& operator=(const PrivateSeeds&) = delete;

    private:
        std::uint64_t _counter;
        std::uint64_t* _outer;
    };

private:
    std::uint64_t _s[4] = {};
};

} // namespace Platform
