/*
 * Seeds random generators, either from a shared atomic counter that makes a run repeatable once a
 * seed is fixed, or from std::random_device, and draws keys and indices from them.
 */
#include "model/RandomOrder.h"

#include <atomic>

namespace QEL
{
namespace
{

std::atomic<bool> g_fixed{false};
std::atomic<uint64_t> g_counter{0};

// splitmix64: spreads consecutive counter values into unrelated seeds.
uint64_t Mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

RandomOrder::Generator RandomOrder::NewGenerator()
{
    uint64_t seed;
    if (g_fixed.load())
        seed = Mix(g_counter.fetch_add(1));
    else
    {
        static thread_local std::random_device device;
        seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    return Generator(sequence);
}

void RandomOrder::FixSeed(uint64_t seed)
{
    // Stored before the flag is raised, so that a thread that sees the flag also sees this
    // counter.
    g_counter.store(Mix(seed));
    g_fixed.store(true);
}

void RandomOrder::UnfixSeed()
{
    g_fixed.store(false);
}

int32_t RandomOrder::NextKey(Generator& gen)
{
    return std::uniform_int_distribution<int32_t>(0, 2147483646)(gen);
}

size_t RandomOrder::NextIndex(Generator& gen, size_t count)
{
    // `count` must be at least 1: for 0, count - 1 wraps round to the largest size_t.
    return std::uniform_int_distribution<size_t>(0, count - 1)(gen);
}

} // namespace QEL
