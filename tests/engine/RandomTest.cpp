/*
 * Checks the bounds, repeatability and exact sequences of the Random generator. One test pins
 * literal draws for a fixed seed, and where libstdc++ is in use the same draws are replayed
 * through the standard distributions over a second mt19937_64. Both generators advance together,
 * so a change in how many engine outputs a draw consumes shows up in later comparisons.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/util/Random.h"

using engine::Random;

TEST(Random, IntRangeExcludesUpperBoundAndCollapsesWhenEmpty) {
    Random r(1);
    std::set<int> seen;
    // With 2000 draws over four values, missing one of them by chance is practically impossible.
    for (int i = 0; i < 2000; ++i) {
        seen.insert(r.RangeInt(3, 7));
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    // An empty or reversed range returns its lower bound instead of failing.
    EXPECT_EQ(r.RangeInt(5, 5), 5);
    EXPECT_EQ(r.RangeInt(5, 2), 5);
    EXPECT_EQ(r.RangeInt(INT32_MIN, INT32_MIN + 1), INT32_MIN);
}

TEST(Random, SameSeedSameSequenceAndFloatsStayInside) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.RangeInt(0, 1000), b.RangeInt(0, 1000));
    }
    for (int i = 0; i < 100; ++i) {
        float f = a.RangeFloat(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        // The upper bound is included, unlike in RangeInt.
        ASSERT_LE(f, 3.0f);
        glm::vec2 p = a.InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
    Random c = Random::FromClock(), d = Random::FromClock();
    int differ = 0;
    for (int i = 0; i < 10; ++i) {
        differ += c.RangeInt(0, 1 << 30) != d.RangeInt(0, 1 << 30);
    }
    EXPECT_GT(differ, 0);
}

// A seed must play the same game on every target: the draws are the engine's own, fixed here, and on
// the desktop's standard library they are what its distributions gave, so old seeds keep their games.
TEST(Random, DrawsAreTheSameOnEveryTarget) {
    Random r(7);
    std::vector<int> ints;
    for (int i = 0; i < 12; ++i) {
        ints.push_back(r.RangeInt(0, 6));
    }
    EXPECT_EQ(ints, (std::vector<int>{4, 5, 0, 5, 0, 0, 4, 5, 1, 4, 4, 3}));
#if defined(__GLIBCXX__)
    // The standard fixes mt19937_64 but leaves the distributions to each library, so this
    // comparison holds for libstdc++ alone.
    for (uint64_t seed : {1ull, 7ull, 0x5EEDull, 123456789ull}) {
        Random ours(seed);
        std::mt19937_64 theirs(seed);
        for (int i = 0; i < 500; ++i) {
            // lo cycles through -3 to 3 and the range holds 1 to 1000 values: i = 1 gives lo = -2
            // and hi = 36. The standard distribution includes its upper end, hence hi - 1 below.
            const int lo = i % 7 - 3;
            const int hi = lo + 1 + (i * 37) % 1000;
            std::uniform_int_distribution<int64_t> ranged(lo, hi - 1);
            ASSERT_EQ(ours.RangeInt(lo, hi), ranged(theirs)) << "seed " << seed << " draw " << i;
            std::uniform_int_distribution<uint32_t> fraction(0, 1u << 24);
            const float t = static_cast<float>(fraction(theirs)) / static_cast<float>(1u << 24);
            ASSERT_EQ(ours.RangeFloat(-2.0f, 3.0f), -2.0f + 5.0f * t);
            std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
            glm::vec2 p;
            // Points outside the unit circle are drawn again, so the number of outputs used varies
            // and must match too.
            do {
                p = glm::vec2(unit(theirs), unit(theirs));
            } while (p.x * p.x + p.y * p.y > 1.0f);
            ASSERT_EQ(ours.InsideUnitCircle(), p) << "seed " << seed << " draw " << i;
        }
    }
#endif
}
