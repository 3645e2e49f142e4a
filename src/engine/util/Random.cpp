/*
 * Draws uniform numbers and points from a 64-bit Mersenne Twister. Draws advance the generator,
 * but a ranged call with an empty range returns early and leaves the sequence where it was.
 */
#include "engine/util/Random.h"

#include <chrono>
#include <cmath>

namespace engine {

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
    std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(maxExclusive) - 1);
    return static_cast<int>(dist(generator_));
}

float Random::RangeFloat(float min, float max) {
    if (max <= min) {
        return min;
    }
    // Draw on [0, 1] inclusive so both bounds are reachable.
    std::uniform_int_distribution<uint32_t> dist(0, 1u << 24);
    // A float holds every integer up to 2^24 exactly, so t reaches 0 and 1 and does not pass them.
    float t = static_cast<float>(dist(generator_)) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

glm::vec2 Random::InsideUnitCircle() {
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (;;) {
        glm::vec2 p(dist(generator_), dist(generator_));
        // Points outside the circle are redrawn, which keeps the density even but makes the number
        // of draws vary.
        if (p.x * p.x + p.y * p.y <= 1.0f) {
            return p;
        }
    }
}

void Random::Seed(uint64_t seed) {
    generator_.seed(seed);
}

Random& Random::Engine() {
    // A fixed seed, so runs draw alike until the engine is reseeded.
    static Random engine(0x5EED);
    return engine;
}

}  // namespace engine
