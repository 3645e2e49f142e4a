/*
 * Checks the bounds, repeatability and clock seeding of the random generator by drawing many
 * values and testing what they have in common.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/util/Random.h"

using engine::Random;

TEST(Random, IntRangeExcludesUpperBoundAndCollapsesWhenEmpty) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(r.RangeInt(3, 7));
    }
    // With 2000 draws over four values a miss is practically impossible, so the set shows that 3
    // can occur and 7 cannot.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(r.RangeInt(5, 5), 5);
    // A reversed range gives its first argument back, just as an empty one does.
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
        ASSERT_LE(f, 3.0f);
        glm::vec2 p = a.InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
    Random c = Random::FromClock(), d = Random::FromClock();
    int differ = 0;
    for (int i = 0; i < 10; ++i) {
        // A single pair of draws may coincide by chance, so ten pairs are compared and one
        // difference is enough.
        differ += c.RangeInt(0, 1 << 30) != d.RangeInt(0, 1 << 30);
    }
    EXPECT_GT(differ, 0);
}
