/*
 * Keeps named random generators whose seeds derive from one run seed, so a stream draws the same
 * numbers whenever it is first asked for. The seed and the generators live in the current
 * EngineContext's State. Seed restarts the streams already made, and Get derives later ones from
 * the stored seed.
 */
#include "engine/util/RandomStreams.h"

#include <chrono>
#include <map>
#include <string>

#include "engine/util/EngineContext.h"

namespace engine {
namespace {

RandomStreams::State& TheState() {
    return EngineContext::Current().Slot<RandomStreams::State>();
}

// splitmix64's finaliser: every input bit reaches every output bit, so seeds 1 and 2 give
// unrelated streams.
uint64_t Scramble(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// FNV-1a: a fixed hash, the same on every platform and every run.
uint64_t NameHash(std::string_view name) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (char c : name) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return h;
}

constexpr std::string_view kEngineStream = "engine";

}  // namespace

uint64_t RandomStreams::ClockSeed() {
    static uint64_t salt = 0;
    auto now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // The counter is scrambled first because a plain xor could cancel out: tick 4 with salt 1 and
    // tick 7 with salt 2 would both give 5.
    return Scramble(now ^ Scramble(++salt));
}

uint64_t RandomStreams::Mix(uint64_t seed, std::string_view name) {
    return Scramble(Scramble(seed) ^ NameHash(name));
}

void RandomStreams::Seed(uint64_t seed) {
    auto& state = TheState();
    state.seed = seed;
    for (auto& [name, random] : state.streams) {
        // Reseeded in place, so a reference obtained from Get stays valid and simply continues
        // with the new seed's draws.
        random.Seed(Mix(seed, name));
    }
    Random::SeedEngine(Mix(seed, kEngineStream));
}

uint64_t RandomStreams::RunSeed() {
    return TheState().seed;
}

uint64_t RandomStreams::SeedOf(std::string_view name) {
    return Mix(TheState().seed, name);
}

Random& RandomStreams::Get(std::string_view name) {
    auto& state = TheState();
    auto it = state.streams.find(name);
    if (it == state.streams.end()) {
        // A map never moves its elements, so adding a stream leaves references to the others
        // intact.
        it = state.streams.emplace(std::string(name), Random(Mix(state.seed, name))).first;
    }
    return it->second;
}

}  // namespace engine
