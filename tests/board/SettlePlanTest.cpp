#include <gtest/gtest.h>

#include <vector>

#include "board/SettlePlan.h"

using stockroom::BoardRows;
using stockroom::SettlePlan;
using stockroom::ShelfMove;
using stockroom::ShelfSpan;

namespace {

std::vector<std::vector<int>> Ids(const BoardRows& rows) {
    std::vector<std::vector<int>> out;
    for (const auto& row : rows) {
        auto& ids = out.emplace_back();
        for (const ShelfSpan& s : row) {
            ids.push_back(s.id);
        }
    }
    return out;
}

}  // namespace

TEST(SettlePlan, AnEmptiedRowClosesUpAndEndsOnTop) {
    // Ten full rows; the only shelf of row 3 has emptied and left.
    BoardRows rows;
    for (int r = 0; r < 10; ++r) {
        rows.push_back(r == 3 ? std::vector<ShelfSpan>{} : std::vector<ShelfSpan>{{r, 0, 6}});
    }
    SettlePlan plan(rows);
    EXPECT_EQ(plan.Settle(), 1);
    EXPECT_EQ(Ids(plan.rows()),
              (std::vector<std::vector<int>>{{0}, {1}, {2}, {4}, {5}, {6}, {7}, {8}, {9}, {}}));
    ASSERT_EQ(plan.moves().size(), 6u);
    EXPECT_EQ(plan.moves().front(), (ShelfMove{4, 4, 3}));
    EXPECT_EQ(plan.moves().back(), (ShelfMove{9, 9, 8}));
}

TEST(SettlePlan, AShelfFallsIntoAGapAndTheShelvesAboveFollow) {
    // Row 0 lost its shelf at columns 2-3. D (same columns) sits right above the gap, F above D,
    // G above both.
    BoardRows rows = {
        {{1, 0, 2}, {2, 4, 2}},  // A, C
        {{3, 0, 2}, {4, 2, 2}},  // E, D
        {{5, 2, 2}},             // F
        {{6, 1, 2}},             // G
        {},
    };
    SettlePlan plan(rows);
    plan.Settle();
    // D falls, F falls into D's place, row 2 closes up and G comes down onto E and F.
    EXPECT_EQ(Ids(plan.rows()), (std::vector<std::vector<int>>{{1, 2, 4}, {3, 5}, {6}, {}, {}}));
    EXPECT_EQ(plan.moves(), (std::vector<ShelfMove>{{4, 1, 0}, {5, 2, 1}, {6, 3, 2}}));
}

TEST(SettlePlan, ASettledBoardDoesNotChange) {
    BoardRows rows = {{{1, 0, 3}, {2, 3, 3}}, {{3, 1, 2}}, {}};
    SettlePlan plan(rows);
    EXPECT_EQ(plan.Settle(), 0);
    EXPECT_TRUE(plan.moves().empty());
    EXPECT_FALSE(plan.CheckRow(0));
    EXPECT_FALSE(plan.CheckRow(7));
}

TEST(SettlePlan, ABoardThatNeverSettlesStopsAfterTheLastPass) {
    // Two empty rows under a shelf: closing up the lower one finds nothing to bring down, so
    // every pass "changes" row 1 again.
    BoardRows rows = {{{1, 0, 6}}, {}, {}, {{2, 0, 6}}};
    SettlePlan plan(rows);
    EXPECT_EQ(plan.Settle(), SettlePlan::kMaxPasses);
    EXPECT_EQ(Ids(plan.rows()), (std::vector<std::vector<int>>{{1}, {}, {}, {2}}));
}
