/*
 * Checks that one step takes a new world to frame 1.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

TEST(World, StepsFrames) {
    engine::World world;
    world.Step(0.1f);
    EXPECT_EQ(world.frameCount(), 1);
}
