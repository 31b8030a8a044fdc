#pragma once

#include <cstdint>

namespace Platform
{

// A pseudo-random generator (xoshiro256**, seeded through splitmix64), the same sequence on every
// platform for a seed. Random::Shared() is the shared source that effects draw from; game code
// makes a fresh Random for each call that shuffles. SeedAll makes both reproducible: it reseeds
// the shared source and makes every later default-made generator take its seed from a fixed
// sequence; without it, default-made generators are seeded from the system's entropy.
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
    // A non-negative whole number below 2^31 - 1.
    int Next();
    // A double in [0, 1).
    double NextDouble();
    std::uint64_t NextBits();

private:
    std::uint64_t _s[4] = {};
};

} // namespace Platform
