#include "engine/util/Random.h"

#include <chrono>
#include <cmath>

#include "engine/util/EngineContext.h"
#include "engine/util/RandomStreams.h"

namespace engine {
namespace {

// Every draw is made here from the generator's raw 64-bit words, the way GCC's standard library
// makes them: the standard leaves the distributions' algorithms to each library, and the browser
// build's (LLVM's) deals other boards from the same seed. Written out, a seed plays the same game
// on every target, and as it always has on the desktop.
__extension__ using Wide = unsigned __int128;

// Uniform in [0, range), range >= 1: Lemire's multiply-and-shift with its rejection of the few
// products that would favour some values.
uint64_t Below(std::mt19937_64& generator, uint64_t range) {
    Wide product = Wide(generator()) * range;
    auto low = static_cast<uint64_t>(product);
    if (low < range) {
        const uint64_t threshold = (0 - range) % range;
        while (low < threshold) {
            product = Wide(generator()) * range;
            low = static_cast<uint64_t>(product);
        }
    }
    return static_cast<uint64_t>(product >> 64);
}

// Uniform in [0, 1) from one word, in float arithmetic.
float Canonical(std::mt19937_64& generator) {
    const float value = static_cast<float>(generator()) / 18446744073709551616.0f;
    return value >= 1.0f ? std::nextafter(1.0f, 0.0f) : value;
}

}  // namespace

Random::Random(uint64_t seed) : generator_(seed) {}

Random Random::FromClock() {
    static uint64_t salt = 0;
    auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Two generators made in the same tick must still differ.
    return Random(now ^ (0x9E3779B97F4A7C15ull * ++salt));
}

int Random::RangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(Below(generator_, span)));
}

float Random::RangeFloat(float min, float max) {
    if (max <= min) {
        return min;
    }
    // Draw on [0, 1] inclusive so both bounds are reachable.
    float t = static_cast<float>(Below(generator_, (uint64_t{1} << 24) + 1)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

glm::vec2 Random::InsideUnitCircle() {
    for (;;) {
        // y is drawn first: the order the desktop's compiler gave `vec2(draw(), draw())`, which
        // earlier builds used and their seeds' games keep.
        const float y = Canonical(generator_) * 2.0f - 1.0f;
        const float x = Canonical(generator_) * 2.0f - 1.0f;
        glm::vec2 p(x, y);
        if (p.x * p.x + p.y * p.y <= 1.0f) {
            return p;
        }
    }
}

void Random::Seed(uint64_t seed) {
    generator_.seed(seed);
}

Random& Random::Engine() {
    return EngineContext::Current().Slot<RandomStreams::State>().engine;
}

}  // namespace engine
