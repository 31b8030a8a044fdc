#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace QEL
{

// Random orders for the model: each call makes a new generator, seeded independently of earlier calls,
// and sorts by random keys below 2^31 - 1 (stable, so equal keys keep list order). FixSeed makes the
// sequence of seeds, and so every order after it, reproducible for a test or a replay.
class RandomOrder
{
public:
    using Generator = std::mt19937;

    static Generator NewGenerator();
    static void FixSeed(uint64_t seed);
    static void UnfixSeed();

    static int32_t NextKey(Generator& gen);                // 0 .. 2^31 - 2
    static size_t NextIndex(Generator& gen, size_t count); // 0 .. count - 1; count > 0

    // The items sorted by one key each, drawn from `gen` in list order.
    template <typename T> static std::vector<T> SortByRandomKeys(std::vector<T> items, Generator& gen)
    {
        std::vector<std::pair<int32_t, size_t>> keys;
        keys.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            keys.emplace_back(NextKey(gen), i);
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<T> sorted;
        sorted.reserve(items.size());
        for (auto& [key, index] : keys)
            sorted.push_back(std::move(items[index]));
        return sorted;
    }
};

} // namespace QEL
