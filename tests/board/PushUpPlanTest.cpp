#include <gtest/gtest.h>

#include <vector>

#include "board/PushUpPlan.h"

using stockroom::BoardRows;
using stockroom::PushUpPlan;
using stockroom::ShelfMove;

TEST(PushUpPlan, AShelfWhosePlaceIsFreeGoesStraightBack) {
    BoardRows rows = {{{1, 0, 6}}, {{2, 3, 3}}, {}};
    PushUpPlan plan(rows, {9, 0, 3}, 1);
    EXPECT_FALSE(plan.pushed());
    EXPECT_EQ(plan.moves(), (std::vector<ShelfMove>{{9, -1, 1}}));
    EXPECT_EQ(plan.rowsNeeded(), 3);
}

TEST(PushUpPlan, WhatFellIntoThePlaceAndWhatRestsOnItGoUpOneRow) {
    BoardRows rows = {
        {{1, 0, 6}}, {{2, 0, 2}, {3, 4, 2}},  // T fell into the place of the returning shelf; V did not
        {{4, 1, 2}},                          // U rests on T
        {{5, 3, 2}},                          // W rests on neither
        {},
    };
    PushUpPlan plan(rows, {9, 0, 2}, 1);
    EXPECT_TRUE(plan.pushed());
    EXPECT_EQ(plan.movedCount(), 3);
    EXPECT_EQ(plan.moves(), (std::vector<ShelfMove>{{4, 2, 3}, {2, 1, 2}, {9, -1, 1}}));
    EXPECT_EQ(plan.rowsNeeded(), 5);
}

TEST(PushUpPlan, AShelfOnTwoPushedShelvesGoesUpOnce) {
    BoardRows rows = {{{1, 0, 6}}, {{2, 0, 1}, {3, 1, 1}}, {{4, 0, 2}}, {}};
    PushUpPlan plan(rows, {9, 0, 2}, 1);
    EXPECT_EQ(plan.moves(), (std::vector<ShelfMove>{{4, 2, 3}, {3, 1, 2}, {2, 1, 2}, {9, -1, 1}}));
}

TEST(PushUpPlan, TheTopRowGoesUpIntoARowTheBoardHasToMake) {
    // Every row holds a shelf, so the top row's shelf has nowhere to go but a new row.
    BoardRows rows = {{{1, 0, 6}}, {{2, 0, 2}}};
    PushUpPlan plan(rows, {9, 0, 2}, 1);
    EXPECT_EQ(plan.moves(), (std::vector<ShelfMove>{{2, 1, 2}, {9, -1, 1}}));
    EXPECT_EQ(plan.rowsNeeded(), 3);
}
