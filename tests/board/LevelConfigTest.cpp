/*
 * Runs the board's generation rules on small tables: the shape of a level, the number of reward
 * triples for a count of goods, the kind behind a generation number, and the shuffle. These are
 * static calls that need neither a world nor a fixture.
 */
#include <gtest/gtest.h>

#include "board/GenerateRulesExpand.h"
#include "board/ShelfGameConfig.h"

using namespace stockroom;

TEST(ShelfGameConfig, GeneratesEachLevelShape) {
    struct Case {
        int level, rows, elements, maxColumn;
    };
    // Levels 1 to 4 have shapes of their own. Levels 0 and -3 get the same 20 rows as level 7, so
    // a number below 1 does not fall back to level 1.
    for (const Case& c : {Case{1, 10, 4, 2}, Case{2, 12, 6, 2}, Case{3, 14, 8, 3}, Case{4, 15, 9, 4},
                          Case{7, 20, 20, 6}, Case{0, 20, 20, 6}, Case{-3, 20, 20, 6}}) {
        UIGameConfig g = ShelfGameConfig::Generate(c.level);
        UIGameConfig expected{c.level, c.level, 6, c.rows, c.elements, c.rows, 2, c.maxColumn};
        EXPECT_EQ(g, expected) << "level " << c.level;
    }
}

TEST(GenerateRulesExpand, CashAndGiftCardTriples) {
    struct Case {
        int goods, cash, gift;
    };
    // The figures fit one cash triple per 15 goods and one gift card triple per 30, both rounded
    // down: 42 goods give 2 and 1, while 45 give 3 and 1.
    for (const Case& c :
         {Case{42, 2, 1}, Case{45, 3, 1}, Case{60, 4, 2}, Case{90, 6, 3}, Case{0, 0, 0}, Case{2, 0, 0}}) {
        EXPECT_EQ(GenerateRulesExpand::GCR(c.goods), c.cash) << c.goods;
        EXPECT_EQ(GenerateRulesExpand::GYR(c.goods), c.gift) << c.goods;
    }
}

#include "board/GameControl.h"

TEST(GameControl, GetCardTypeMapsGenerationNumbers) {
    struct Case {
        int num;
        CardType kind;
    };
    // The mapping is not one to one: 3 and 10 both give Coffee. Numbers outside the range, such as
    // 24 and -5, give Nil.
    for (const Case& c : {Case{0, CardType::Nil}, Case{1, CardType::Redull}, Case{3, CardType::Coffee},
                          Case{10, CardType::Coffee}, Case{21, CardType::card9}, Case{22, CardType::card10},
                          Case{23, CardType::card11}, Case{24, CardType::Nil}, Case{-5, CardType::Nil}}) {
        EXPECT_EQ(GameControl::GetCardType(c.num), c.kind) << c.num;
    }
}

TEST(GameControl, ShuffleNeverMovesTinyListsAndKeepsEveryElement) {
    std::vector<int> none, one{7};
    for (int round = 0; round < 50; ++round) {
        EXPECT_TRUE(GameControl::Shuffle(none).empty());
        EXPECT_EQ(GameControl::Shuffle(one), std::vector<int>{7});
    }
    // Position 0 can only draw itself, and position 1 can only draw 0: two elements always trade places.
    for (int round = 0; round < 50; ++round) {
        std::vector<int> two{1, 2};
        EXPECT_EQ(GameControl::Shuffle(two), (std::vector<int>{2, 1}));
    }
    std::vector<int> many;
    for (int i = 0; i < 45; ++i) {
        many.push_back(i);
    }
    // Shuffle reorders the list it is given, so a copy is shuffled and the original stays for the
    // comparison.
    auto shuffled = many;
    GameControl::Shuffle(shuffled);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), many.begin()));
    EXPECT_NE(shuffled, many);
}
