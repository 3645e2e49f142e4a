/*
 * Checks easing curves by the properties they share and by a few fixed values. Each family of in,
 * out and in-out curves is run through the same parameterised tests for its ends, its mirror
 * symmetry and its midpoint. A separate test holds the batch evaluation to the results of the
 * single one, bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Easing.h"

using engine::Ease;
using engine::Easing;

namespace {

struct Family {
    Ease in, out, inOut;
};

// Sine, quad, cubic, quart, expo, back, bounce, elastic: each as in, out and in-out.
constexpr Family kFamilies[] = {
    {Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Family. Failure messages then show a name instead of raw bytes.
void PrintTo(const Family& f, std::ostream* os) {
    *os << Easing::Name(f.in);
}

class EasingFamilyTest : public ::testing::TestWithParam<Family> {};

TEST_P(EasingFamilyTest, EndsAreExactAndTheCurvesMeetThem) {
    for (Ease e : {GetParam().in, GetParam().out, GetParam().inOut}) {
        SCOPED_TRACE(Easing::Name(e));
        EXPECT_EQ(Easing::Evaluate(e, 0), 0.0f);
        EXPECT_EQ(Easing::Evaluate(e, 1), 1.0f);
        // Pinned ends must not hide a jump just inside them.
        EXPECT_NEAR(Easing::Evaluate(e, 1e-4f), 0, 2e-3);
        EXPECT_NEAR(Easing::Evaluate(e, 1 - 1e-4f), 1, 2e-3);
    }
}

TEST_P(EasingFamilyTest, OutMirrorsInAndInOutJoinsThemAtTheMiddle) {
    auto [in, out, inOut] = GetParam();
    SCOPED_TRACE(Easing::Name(in));
    EXPECT_NEAR(Easing::Evaluate(inOut, 0.5f), 0.5f, 1e-6);
    for (float t : {0.1f, 0.25f, 0.4f, 0.7f, 0.9f}) {
        EXPECT_NEAR(Easing::Evaluate(out, t), 1 - Easing::Evaluate(in, 1 - t), 1e-5) << t;
        // Each half is a full curve at half size: t = 0.25 uses in(0.5) / 2, and t = 0.7 uses 0.5
        // + out(0.4) / 2.
        float half = t < 0.5f ? Easing::Evaluate(in, 2 * t) / 2 : 0.5f + Easing::Evaluate(out, 2 * t - 1) / 2;
        // In-out back overshoots by a larger constant, in-out elastic swings with a longer period.
        if (in != Ease::InBack && in != Ease::InElastic) {
            EXPECT_NEAR(Easing::Evaluate(inOut, t), half, 1e-5) << t;
        }
    }
}

// Cuts two characters off the front of the in-curve's name to label the family. GoogleTest needs
// these labels to be unique.
INSTANTIATE_TEST_SUITE_P(Penner, EasingFamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(Easing::Name(info.param.in)).substr(2); });

// The pools ease many fractions at once: to the bit as one at a time, ends and overshoots too.
TEST(Easing, EvaluatingManyAtOnceMatchesOneAtATime) {
    std::vector<float> ts;
    // Dividing by 1024 is exact in float, so 0 and 1 are hit precisely, with eight samples beyond
    // each end.
    for (int i = -8; i <= 1032; ++i) {
        ts.push_back(static_cast<float>(i) / 1024);
    }
    // Relies on InOutElastic being the last value; a curve added after it would not be covered.
    for (int e = 0; e <= static_cast<int>(Ease::InOutElastic); ++e) {
        auto ease = static_cast<Ease>(e);
        // EvaluateAll overwrites its input, so each curve starts from a fresh copy.
        std::vector<float> all = ts;
        Easing::EvaluateAll(ease, all.data(), all.size());
        for (size_t i = 0; i < ts.size(); ++i) {
            ASSERT_EQ(all[i], Easing::Evaluate(ease, ts[i])) << Easing::Name(ease) << " at " << ts[i];
        }
    }
}

TEST(Easing, KnownValues) {
    EXPECT_EQ(Easing::Evaluate(Ease::Linear, 0.3f), 0.3f);
    // By hand: 1 - 0.5 * 0.5 = 0.75, and the cubic below is 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::InCubic, 0.5f), 0.125f);
    EXPECT_FLOAT_EQ(Easing::Evaluate(Ease::OutBounce, 0.5f), 0.765625f);
    EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, 0.5f), 1.0877f, 1e-4);  // overshoots
    EXPECT_NEAR(Easing::Evaluate(Ease::OutElastic, 0.5f), 1.015625f, 1e-5);
}

}  // namespace
