#pragma once

#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

namespace engine {

// A uniform generator. Each run has one shared, seedable instance (Random::Engine(), kept with the
// run's streams); code that asks for its own clock-seeded generator makes one with
// Random::FromClock().
class Random {
public:
    explicit Random(uint64_t seed);
    static Random FromClock();

    // Uniform in [min, maxExclusive); min whenever maxExclusive <= min.
    int RangeInt(int min, int maxExclusive);
    // Uniform in [min, max], both ends included.
    float RangeFloat(float min, float max);
    glm::vec2 InsideUnitCircle();
    void Seed(uint64_t seed);

    static Random& Engine();

    // Shorthands on the engine generator.
    static int Range(int min, int maxExclusive) { return Engine().RangeInt(min, maxExclusive); }
    static float Range(float min, float max) { return Engine().RangeFloat(min, max); }
    static glm::vec2 PointInsideUnitCircle() { return Engine().InsideUnitCircle(); }
    static void SeedEngine(uint64_t seed) { Engine().Seed(seed); }

private:
    std::mt19937_64 generator_;
};

}  // namespace engine
