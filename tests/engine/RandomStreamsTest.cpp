/*
 * Checks that named random streams repeat exactly from one seed and do not disturb each other. The
 * streams and the run seed are static state, so each comparison calls Seed first to put the
 * generators back at their start, then draws a batch and compares it with an earlier one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/util/RandomStreams.h"

using engine::Random;
using engine::RandomStreams;

namespace {

// Takes the generator by reference, so the draws advance the stream itself and a second call
// continues where the first stopped.
std::vector<int> Draws(Random& random, int n = 16) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(random.RangeInt(0, 1000000));
    }
    return out;
}

}  // namespace

TEST(RandomStreams, OneSeedGivesTheSameStreamsAndEachStreamItsOwn) {
    RandomStreams::Seed(7);
    EXPECT_EQ(RandomStreams::RunSeed(), 7u);
    std::vector<int> board = Draws(RandomStreams::Get("test.board"));
    std::vector<int> engineDraws = Draws(Random::Engine());

    // Restarting from the same seed restarts the streams already made and the engine's.
    RandomStreams::Seed(7);
    EXPECT_EQ(Draws(RandomStreams::Get("test.board")), board);
    EXPECT_EQ(Draws(Random::Engine()), engineDraws);

    // Draws on one stream leave every other where it was.
    RandomStreams::Seed(7);
    // Draws 100 values instead of 16, so the board stream would be visibly shifted if the two
    // shared a generator.
    std::vector<int> player = Draws(RandomStreams::Get("test.player"), 100);
    EXPECT_EQ(Draws(RandomStreams::Get("test.board")), board);
    EXPECT_NE(player, board);

    RandomStreams::Seed(8);
    EXPECT_NE(Draws(RandomStreams::Get("test.board")), board);
}

TEST(RandomStreams, TheMixIsFixedAndSeparatesNearbySeedsAndNames) {
    EXPECT_EQ(RandomStreams::Mix(1, "board"), RandomStreams::Mix(1, "board"));
    EXPECT_NE(RandomStreams::Mix(1, "board"), RandomStreams::Mix(2, "board"));
    EXPECT_NE(RandomStreams::Mix(1, "board"), RandomStreams::Mix(1, "boarc"));
    EXPECT_NE(RandomStreams::Mix(0, ""), 0u);
    RandomStreams::Seed(42);
    // A stream's seed depends on just the run seed and its name, not on the order in which streams
    // are first asked for.
    EXPECT_EQ(RandomStreams::SeedOf("ads"), RandomStreams::Mix(42, "ads"));
    EXPECT_NE(RandomStreams::ClockSeed(), RandomStreams::ClockSeed());
}
