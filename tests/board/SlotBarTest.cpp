#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board/SlotBar.h"

using stockroom::CardType;
using stockroom::SlotBar;

namespace {

// A good as the bar sees it: an id and a kind number.
using Good = std::pair<int, int>;

std::vector<Good> Picked(std::vector<Good> bar, Good good) {
    bar.push_back(good);
    SlotBar::Sort(bar, [](const Good& g) { return static_cast<CardType>(g.second); });
    return bar;
}

std::vector<CardType> Kinds(const std::vector<Good>& bar) {
    std::vector<CardType> kinds;
    for (const Good& g : bar) {
        kinds.push_back(static_cast<CardType>(g.second));
    }
    return kinds;
}

}  // namespace

TEST(SlotBar, ANewGoodLandsAfterItsKindAndBeforeHigherKinds) {
    // A, A, C and a third A: the triple stands in slots 0 to 2, C behind it.
    std::vector<Good> bar = Picked({{1, 2}, {2, 2}, {3, 4}}, {4, 2});
    EXPECT_EQ(bar, (std::vector<Good>{{1, 2}, {2, 2}, {4, 2}, {3, 4}}));
    EXPECT_EQ(SlotBar::FindTriple(Kinds(bar)), 0);

    // Kinds 2 and 4 and a pick of kind 3: the new good takes slot 1, the 4 moves to slot 2.
    bar = Picked({{1, 2}, {2, 4}}, {3, 3});
    EXPECT_EQ(bar, (std::vector<Good>{{1, 2}, {3, 3}, {2, 4}}));
    EXPECT_EQ(SlotBar::FindTriple(Kinds(bar)), -1);
}

TEST(SlotBar, TheFirstRunOfThreeIsFound) {
    struct Case {
        std::vector<int> kinds;
        int slot;
    };
    const Case cases[] = {
        {{}, -1},
        {{5, 5}, -1},
        {{5, 5, 5}, 0},
        {{2, 3, 3, 3, 4}, 1},
        {{2, 2, 2, 6, 6, 6}, 0},
        {{2, 3, 4, 5, 6, 7, 8}, -1},
        // Runs are of neighbours: a kind that comes back after another starts again.
        {{2, 2, 3, 2}, -1},
        {{7, 8, 8, 9, 9, 9, 9}, 3},
    };
    for (const Case& c : cases) {
        std::vector<CardType> kinds;
        for (int k : c.kinds) {
            kinds.push_back(static_cast<CardType>(k));
        }
        EXPECT_EQ(SlotBar::FindTriple(kinds), c.slot) << ::testing::PrintToString(c.kinds);
    }
}
