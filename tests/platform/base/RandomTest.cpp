#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

// The numbers of a seed are ours, not a standard library's: they must never change, on any platform,
// or a seeded run would replay differently there.
TEST(RandomTest, ASeedGivesTheseNumbersEverywhere)
{
    Random r(42);
    EXPECT_EQ(r.NextBits(), 1546998764402558742ull);
    EXPECT_EQ(r.NextBits(), 6990951692964543102ull);
    EXPECT_EQ(r.NextBits(), 12544586762248559009ull);
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i)
        drawn.push_back(r.Range(0, 10));
    for (int i = 0; i < 3; ++i)
        drawn.push_back(r.Next());
    EXPECT_EQ(drawn, (std::vector<int>{3, 6, 4, 4, 521817874, 1953120613, 571244286}));
    EXPECT_FLOAT_EQ(r.Range(-1.0f, 1.0f), 0.364905834f);

    // An engine's source and the generators made while it runs, as a seeded run draws them; outside
    // any engine SeedAll gives the same generators.
    RandomSource source;
    source.Seed(42);
    EXPECT_EQ(source.Shared().Range(0, 1000), 742);
    {
        const Random::SeedScope seeds(source.Seeds());
        EXPECT_EQ(Random().Next(), 292128185);
        EXPECT_EQ(Random().Next(), 1419642583);
    }
    Random::SeedAll(42);
    EXPECT_EQ(Random().Next(), 292128185);
    EXPECT_EQ(Random().Next(), 1419642583);
}

TEST(RandomTest, SeedingMakesRunsRepeat)
{
    RandomSource source;
    auto draw = [&source] {
        std::vector<int> values{source.Shared().Range(0, 1000)};
        const Random::SeedScope seeds(source.Seeds());
        Random perCall; // a fresh generator, as a shuffle makes
        values.push_back(perCall.Next());
        Random another;
        values.push_back(another.Next());
        return values;
    };
    source.Seed(42);
    const std::vector<int> first = draw();
    source.Seed(42);
    EXPECT_EQ(draw(), first);
    EXPECT_NE(first[1], first[2]); // generators made one after the other are independent

    Random a(1), b(1), c(2);
    EXPECT_EQ(a.NextBits(), b.NextBits());
    EXPECT_NE(a.NextBits(), c.NextBits());
}

// Two engines' sources, drawn from in turns (the shared source and the generators made under each
// one's seeds), give each what it gives alone, and the sequence outside both is not moved.
TEST(RandomTest, TwoSourcesDrawnInTurnsGiveWhatEachGivesAlone)
{
    auto drawsOf = [](RandomSource& source) {
        const Random::SeedScope seeds(source.Seeds());
        return std::vector<int>{source.Shared().Range(0, 1000), Random().Next()};
    };
    auto alone = [&](std::uint64_t seed) {
        RandomSource source;
        source.Seed(seed);
        std::vector<int> all;
        for (int i = 0; i < 5; ++i)
            for (int v : drawsOf(source))
                all.push_back(v);
        return all;
    };
    Random::SeedAll(9);
    const int outside = Random().Next();

    RandomSource a;
    RandomSource b;
    a.Seed(1);
    b.Seed(2);
    Random::SeedAll(9);
    std::vector<int> drawnA;
    std::vector<int> drawnB;
    for (int i = 0; i < 5; ++i)
    {
        for (int v : drawsOf(a))
            drawnA.push_back(v);
        for (int v : drawsOf(b))
            drawnB.push_back(v);
    }
    EXPECT_EQ(drawnA, alone(1));
    EXPECT_EQ(drawnB, alone(2));
    EXPECT_NE(drawnA, drawnB);
    EXPECT_EQ(Random().Next(), outside);
}

namespace
{

// The first number of an unseeded process: this test program, run again for the test below alone,
// which then only prints it.
constexpr const char* ChildVariable = "QEL_RANDOM_PRINT_FIRST_NUMBER";

std::string FirstNumberOfAFreshProcess()
{
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        setenv(ChildVariable, "1", 1);
        char filter[] = "--gtest_filter=RandomTest.GeneratorsMadeWithoutASeedDiffer";
        char self[] = "/proc/self/exe";
        char* argv[] = {self, filter, nullptr};
        execv(self, argv);
        _exit(127);
    }
    close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    const size_t at = output.find("first number: ");
    return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

} // namespace

TEST(RandomTest, GeneratorsMadeWithoutASeedDiffer)
{
    if (std::getenv(ChildVariable) != nullptr)
    {
        std::printf("first number: %llu\n", static_cast<unsigned long long>(Random().NextBits()));
        return;
    }
    // Each takes its own seed from the process-wide sequence, seeded or not.
    std::set<std::uint64_t> firsts;
    for (int i = 0; i < 100; ++i)
        firsts.insert(Random().NextBits());
    EXPECT_EQ(firsts.size(), 100u);

    // Unseeded processes start the sequence from the system's entropy, each somewhere else.
    const std::string a = FirstNumberOfAFreshProcess();
    const std::string b = FirstNumberOfAFreshProcess();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
}

// Generators made on a thread with its own seeds leave the process's sequence where it was: a
// background check that shuffles never changes what a seeded game draws.
TEST(RandomTest, AThreadWithItsOwnSeedsLeavesTheSequenceAlone)
{
    Random::SeedAll(42);
    const int expected = Random().Next();
    Random::SeedAll(42);
    std::thread other([] {
        const Random::PrivateSeeds own;
        for (int i = 0; i < 100; ++i)
            Random().Next();
    });
    other.join();
    EXPECT_EQ(Random().Next(), expected);
}
