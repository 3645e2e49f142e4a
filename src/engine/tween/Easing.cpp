/*
 * Computes easing curves in double and returns them as float. Single and batch evaluation both go
 * through Pinned, which settles the ends and leaves the fractions between them to Curve; this is
 * what keeps their results identical. The batch path looks up a loop compiled for its curve in
 * kEach, indexed by the enum's value, so the order of Ease and the table's size belong together.
 */
#include "engine/tween/Easing.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
// The sine's argument advances by 10 per unit of t, so one wave lasts 3 / 10 = 0.3 of the tween.
// The in-out curve advances by 20 with a divisor of 4.5, giving waves of 0.225.
constexpr double kElastic = 2 * kPi / 3;
constexpr double kElasticInOut = 2 * kPi / 4.5;

double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double Curve(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The in-out curves play the in shape at half size up to 0.5, then its mirror image,
            // and both halves must meet at 0.5. Here t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
            return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3);
        case Ease::InOutCubic:
            return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4);
        case Ease::InOutQuart:
            return t < 0.5 ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4) / 2;
        case Ease::InExpo:
            // At t = 0 this would still be 2^-10, about 0.001, which is why the ends are not left
            // to the formula.
            return std::pow(2, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
        case Ease::InBack:
            // The two coefficients differ by exactly 1, so the curve reaches 1 at t = 1 whatever
            // kBack is. On the way it dips below 0: t = 0.5 gives about -0.088.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5 ? (std::pow(2 * t, 2) * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                           : (std::pow(2 * t - 2, 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        case Ease::InBounce:
            // An in bounce is the out bounce turned round in both time and value; the in-out one
            // fits both into half the range, so t = 0.25 gives (1 - 0.765625) / 2, about 0.117.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic:
            return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * kElastic);
        case Ease::OutElastic:
            return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5
                       ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * kElasticInOut)) / 2
                       : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * kElasticInOut)) / 2 + 1;
    }
    // Reached only by a value outside the enum, which then plays as Linear.
    return t;
}

// The exponential and elastic curves only approach their ends; pin them so a finished tween sits
// exactly on its end value.
inline float Pinned(Ease ease, float t) {
    // Fractions outside the range are clamped too: -0.2 gives 0 and 1.3 gives 1. A NaN fails both
    // tests and passes through to the curve.
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    return static_cast<float>(Curve(ease, t));
}

// With the curve a constant, the compiler drops the choice out of the loop.
template <Ease E>
void EvaluateEach(float* t, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        t[i] = Pinned(E, t[i]);
    }
}

template <size_t... I>
constexpr auto EachTable(std::index_sequence<I...>) {
    return std::array<void (*)(float*, size_t), sizeof...(I)>{&EvaluateEach<static_cast<Ease>(I)>...};
}

// The size comes from the last enumerator, and the enum must count up from 0 without gaps. A curve
// added after InOutElastic stays outside the table until this bound names it.
constexpr auto kEach = EachTable(std::make_index_sequence<static_cast<size_t>(Ease::InOutElastic) + 1>());

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    return Pinned(ease, t);
}

void Easing::EvaluateAll(Ease ease, float* t, size_t count) {
    auto index = static_cast<size_t>(ease);
    // A value outside the table, including a negative one, which becomes a huge index, takes the
    // plain loop below and chooses its curve again for every element.
    if (index < kEach.size()) {
        kEach[index](t, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        t[i] = Pinned(ease, t[i]);
    }
}

const char* Easing::Name(Ease ease) {
    switch (ease) {
        case Ease::Linear:
            return "Linear";
        case Ease::InSine:
            return "InSine";
        case Ease::OutSine:
            return "OutSine";
        case Ease::InOutSine:
            return "InOutSine";
        case Ease::InQuad:
            return "InQuad";
        case Ease::OutQuad:
            return "OutQuad";
        case Ease::InOutQuad:
            return "InOutQuad";
        case Ease::InCubic:
            return "InCubic";
        case Ease::OutCubic:
            return "OutCubic";
        case Ease::InOutCubic:
            return "InOutCubic";
        case Ease::InQuart:
            return "InQuart";
        case Ease::OutQuart:
            return "OutQuart";
        case Ease::InOutQuart:
            return "InOutQuart";
        case Ease::InExpo:
            return "InExpo";
        case Ease::OutExpo:
            return "OutExpo";
        case Ease::InOutExpo:
            return "InOutExpo";
        case Ease::InBack:
            return "InBack";
        case Ease::OutBack:
            return "OutBack";
        case Ease::InOutBack:
            return "InOutBack";
        case Ease::InBounce:
            return "InBounce";
        case Ease::OutBounce:
            return "OutBounce";
        case Ease::InOutBounce:
            return "InOutBounce";
        case Ease::InElastic:
            return "InElastic";
        case Ease::OutElastic:
            return "OutElastic";
        case Ease::InOutElastic:
            return "InOutElastic";
    }
    return "?";
}

}  // namespace engine
