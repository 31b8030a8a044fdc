#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Platform;

TEST(RandomTest, RangesKeepTheirBounds)
{
    Random r(7);
    std::set<int> ints;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i)
    {
        const int v = r.Range(-1000, 1000);
        ASSERT_GE(v, -1000);
        ASSERT_LT(v, 1000);
        const int small = r.Range(3, 9);
        ints.insert(small);
        const float f = r.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        sawLow = sawLow || f < -0.999f;
        sawHigh = sawHigh || f > 0.999f;
        const int key = r.Next();
        ASSERT_GE(key, 0);
        ASSERT_LT(key, 2147483647);
    }
    EXPECT_EQ(ints, (std::set<int>{3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.Range(5, 5), 5); // an empty range gives its lower end
    EXPECT_EQ(r.Range(5, 2), 5);
}

TEST(RandomTest, SeedingMakesRunsRepeat)
{
    auto draw = [] {
        std::vector<int> values{Random::Shared().Range(0, 1000)};
        Random perCall; // a fresh generator, as a shuffle makes
        values.push_back(perCall.Next());
        Random another;
        values.push_back(another.Next());
        return values;
    };
    Random::SeedAll(42);
    const std::vector<int> first = draw();
    Random::SeedAll(42);
    EXPECT_EQ(draw(), first);
    EXPECT_NE(first[1], first[2]); // generators made one after the other are independent

    Random a(1), b(1), c(2);
    EXPECT_EQ(a.NextBits(), b.NextBits());
    EXPECT_NE(a.NextBits(), c.NextBits());
}
