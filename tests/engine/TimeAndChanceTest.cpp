// The one source of chance and wall-clock time: what a seed repeats, what
// stays apart, and which instance code reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/TimeAndChance.h"

using engine::TimeAndChance;

namespace {

std::vector<uint32_t> Draws(TimeAndChance& c, int n = 8) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(c.random()());
    return out;
}

TEST(TimeAndChance, ASeedRepeatsTheGameDrawsAndTheIds) {
    const uint64_t seeds[] = {0, 7, 0xFFFFFFFFull, 0x100000000ull, ~0ull};
    for (uint64_t seed : seeds) {
        TimeAndChance a(seed), b(seed);
        EXPECT_TRUE(a.seeded());
        const auto first = Draws(a);
        EXPECT_EQ(first, Draws(b)) << seed;
        EXPECT_EQ(a.ids()(), b.ids()()) << seed;
        EXPECT_EQ(a.SeedFor("x"), b.SeedFor("x")) << seed;
        // The sequence moves on, and starting over from the seed repeats it.
        EXPECT_NE(Draws(a), first) << seed;
        a.Reseed(seed);
        EXPECT_EQ(Draws(a), first) << seed;
    }
    // Wide seeds are not cut to 32 bits; purposes get numbers of their own.
    TimeAndChance low(1), high(0x100000001ull);
    EXPECT_NE(Draws(low), Draws(high));
    EXPECT_NE(low.SeedFor("device-id"), low.SeedFor("ids"));
    EXPECT_NE(low.SeedFor("ids"), high.SeedFor("ids"));
}

TEST(TimeAndChance, IdsDoNotShiftTheGameDraws) {
    TimeAndChance quiet(5), busy(5);
    for (int i = 0; i < 10; ++i)
        busy.ids()();
    EXPECT_EQ(Draws(quiet), Draws(busy));
}

TEST(TimeAndChance, WithoutASeedEveryInstanceDrawsAfresh) {
    TimeAndChance a, b;
    EXPECT_FALSE(a.seeded());
    EXPECT_NE(Draws(a, 4), Draws(b, 4));
    EXPECT_NE(a.SeedFor("device-id"), a.SeedFor("device-id"));
}

TEST(TimeAndChance, CurrentIsTheInstalledOneWhileItsScopeLasts) {
    TimeAndChance& builtIn = TimeAndChance::Current();
    TimeAndChance outer(1), inner(2);
    {
        TimeAndChance::Scope useOuter(outer);
        EXPECT_EQ(&TimeAndChance::Current(), &outer);
        {
            TimeAndChance::Scope useInner(inner);
            EXPECT_EQ(&TimeAndChance::Current(), &inner);
        }
        EXPECT_EQ(&TimeAndChance::Current(), &outer);
    }
    EXPECT_EQ(&TimeAndChance::Current(), &builtIn);
}

TEST(TimeAndChance, AReplacedWallClockIsReadByBothWallReadings) {
    TimeAndChance c(1);
    double now = 86400.0 * 20812 + 43200.0;
    c.SetWallClock([&now] { return now; });
    c.SetRealClock([&now] { return now / 2; });
    EXPECT_TRUE(c.wallClockReplaced());
    EXPECT_EQ(c.LocalSeconds(), now);
    EXPECT_EQ(c.UtcSeconds(), now);
    now += 1.5;
    EXPECT_EQ(c.LocalSeconds(), now);
    EXPECT_EQ(c.RealSeconds(), now / 2);
    // Emptied, the device's clocks are read again.
    c.SetWallClock(nullptr);
    c.SetRealClock(nullptr);
    EXPECT_FALSE(c.wallClockReplaced());
    EXPECT_NEAR(c.UtcSeconds(), TimeAndChance::DeviceUtcSeconds(), 5.0);
    const double before = c.RealSeconds();
    EXPECT_GE(c.RealSeconds(), before);
}

}  // namespace

namespace {

TEST(TimeAndChance, BetweenCoversItsRangeAndNothingElse) {
    struct Case {
        int lo, hi;
    } cases[] = {{0, 0}, {-5, 5}, {1, 3}, {0, 2}, {7, 3}};
    TimeAndChance c(11);
    for (const Case& r : cases) {
        const int hi = std::max(r.lo, r.hi);
        std::vector<int> seen(size_t(hi - r.lo + 1));
        for (int i = 0; i < 400; ++i) {
            const int v = c.Between(r.lo, r.hi);
            ASSERT_GE(v, r.lo);
            ASSERT_LE(v, hi);
            ++seen[size_t(v - r.lo)];
        }
        for (int n : seen)
            EXPECT_GT(n, 0) << r.lo << ".." << r.hi;
    }
    // Whole-range spans stay inside too.
    for (int i = 0; i < 50; ++i)
        EXPECT_GE(c.Between(std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max()),
                  std::numeric_limits<int>::min() + 1);
}

TEST(TimeAndChance, BetweenDrawsTheSameWithEveryStandardLibrary) {
    // std::mt19937's output is fixed by the standard; the draw from it is
    // this class's own, so these hold on every platform.
    TimeAndChance c(1);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i)
        got.push_back(c.Between(-10, 10));
    EXPECT_EQ(got, (std::vector<int>{-3, 7, 8, 7, 0, 3, 4, -5}));
}

}  // namespace
