#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/util/ContextRank.h"
#include "engine/util/Random.h"

namespace engine {

// The game's generators: one stream per subsystem (the board, the shuffle prop, the ad network,
// a player's own choices), each seeded from one run seed by a fixed mix with the stream's name.
// A run is therefore reproduced by its seed alone, and the draws of one subsystem never shift
// those of another. Until Seed is called the run seed comes from the clock.
class RandomStreams {
public:
    // Restarts every stream, and the engine's shared generator, from `seed`.
    static void Seed(uint64_t seed);
    // The run seed the streams derive from.
    static uint64_t RunSeed();
    // The generator of the stream `name`, made on first use.
    static Random& Get(std::string_view name);
    // The seed of the stream `name` under the current run seed.
    static uint64_t SeedOf(std::string_view name);
    // The fixed mix of a run seed and a stream name.
    static uint64_t Mix(uint64_t seed, std::string_view name);
    // A seed taken from the clock, different for two calls in the same tick.
    static uint64_t ClockSeed();

    // One run's generators, kept by its EngineContext.
    struct State {
        static constexpr ContextRank kContextRank = ContextRank::RandomStreams;
        uint64_t seed = ClockSeed();
        std::map<std::string, Random, std::less<>> streams;
        // Random::Engine().
        Random engine{0x5EED};
    };
};

}  // namespace engine
