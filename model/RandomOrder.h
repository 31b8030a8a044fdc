#pragma once

#include "platform/base/Random.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace QEL
{

// The model's random orders: a call makes a new Platform::Random (seeded from the process-wide
// sequence, so a seeded run replays its orders) and sorts by one random key per item, each below
// 2^31 - 1 and drawn in list order; the sort is stable, so equal keys keep list order.
class RandomOrder
{
public:
    template <typename T>
    static std::vector<T> SortByRandomKeys(std::vector<T> items, Platform::Random& random)
    {
        std::vector<std::pair<int, size_t>> keys;
        keys.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            keys.emplace_back(random.Next(), i);
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<T> sorted;
        sorted.reserve(items.size());
        for (auto& [key, index] : keys)
            sorted.push_back(std::move(items[index]));
        return sorted;
    }
};

} // namespace QEL
