#include "platform/base/Random.h"

#include <atomic>
#include <random>

namespace Platform
{

namespace
{

std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// The process-wide sequence of seeds for default-made generators: a counter through splitmix, so that
// each generator gets its own stream. The entropy device is asked once, for the counter's start: a
// call costs tens of microseconds, which made it most of the time of a shuffle.
std::uint64_t EntropySeed()
{
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::atomic<std::uint64_t>& SeedCounter()
{
    static std::atomic<std::uint64_t> counter{EntropySeed()};
    return counter;
}

thread_local std::uint64_t* privateCounter = nullptr;

std::uint64_t FreshSeed()
{
    std::uint64_t x = privateCounter != nullptr ? (*privateCounter)++ : SeedCounter().fetch_add(1);
    return SplitMix(x);
}

} // namespace

Random::Random() : Random(FreshSeed()) {}

Random::SeedScope::SeedScope(std::uint64_t& counter) : _outer(privateCounter)
{
    privateCounter = &counter;
}

Random::SeedScope::~SeedScope()
{
    privateCounter = _outer;
}

Random::PrivateSeeds::PrivateSeeds(std::uint64_t start) : _counter(start) {}

RandomSource::RandomSource(Engine& /*engine*/) : RandomSource() {}

// Unseeded, an engine's numbers start from the system's entropy, apart from every other engine's and
// without moving the sequence of generators made outside an engine.
RandomSource::RandomSource() : _counter(EntropySeed()), _shared(SplitMix(_counter)) {}

Random RandomSource::Fresh()
{
    std::uint64_t x = _counter++;
    return Random(SplitMix(x));
}

void RandomSource::Seed(std::uint64_t seed)
{
    std::uint64_t x = seed;
    _counter = SplitMix(x);
    _shared.Seed(seed);
}

Random::Random(std::uint64_t seed)
{
    Seed(seed);
}

void Random::SeedAll(std::uint64_t seed)
{
    std::uint64_t x = seed;
    SeedCounter().store(SplitMix(x));
}

void Random::Seed(std::uint64_t seed)
{
    std::uint64_t x = seed;
    for (auto& word : _s)
    {
        word = SplitMix(x);
    }
}

std::uint64_t Random::NextBits()
{
    const std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    const std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do
    {
        r = NextBits();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive)
{
    // 24 bits over [0, 2^24 - 1] divided by 2^24 - 1 reaches both ends exactly.
    constexpr std::uint64_t Steps = (1u << 24) - 1;
    const auto r = static_cast<float>(static_cast<double>(NextBits() >> 40) / static_cast<double>(Steps));
    return minInclusive + (maxInclusive - minInclusive) * r;
}

int Random::Next()
{
    return Range(0, 2147483647);
}

double Random::NextDouble()
{
    return static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
}

} // namespace Platform
