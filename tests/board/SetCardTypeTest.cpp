/*
 * Checks which kinds a freshly dealt board gives its goods. On level 1 three tutorial goods are
 * kept off the goods list and the other 42 come in triples, whatever the state of the guide; later
 * levels keep all their goods on the list. The tests set the stored values and create the guide
 * before Wake, so that both are there when the board is dealt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "BoardFixture.h"
#include "board/Gd.h"
#include "board/GenerateRulesExpand.h"
#include "engine/prefs/PlayerPrefs.h"
#include "services/DataControl.h"

using namespace stockroom;
using boardtest::BoardFixture;

namespace {

// Goods of the board that are not in its goods list: level 1's tutorial goods.
std::vector<ItemControl*> OffTheList(const GameControl& board) {
    std::vector<ItemControl*> out;
    for (auto& row : board.rowItems) {
        for (auto& shelf : row->shelves) {
            for (auto& good : shelf->gameItems) {
                if (std::find(board.GameItems.begin(), board.GameItems.end(), good) ==
                    board.GameItems.end()) {
                    out.push_back(good.Get());
                }
            }
        }
    }
    // Sorted by id because the walk goes by row and shelf, while the test matches the goods to the
    // guide's three images in the order they were made.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->itemUniqueId < b->itemUniqueId; });
    return out;
}

}  // namespace

TEST_F(BoardFixture, DealsLevelOneInTriples) {
    struct Case {
        const char* name;
        bool withGuide;
        bool guideOver;
        int giftPieces;
        int giftGoods;
    };
    const Case cases[] = {
        {"guide starting", true, false, 0, 3},
        {"guide over", true, true, 0, 3},
        {"no guide object", false, false, 0, 3},
        {"gift card complete", true, false, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty prefs; otherwise the IsGuide key set by the second case
        // would still be there for the third and fourth.
        engine::PlayerPrefs::DeleteAll();
        if (c.guideOver) {
            engine::PlayerPrefs::SetInt("IsGuide", 0);  // presence alone counts
        }
        for (int i = 0; i < c.giftPieces; ++i) {
            DataControl::SetTxCardNumber();
        }
        Gd* guide = nullptr;
        if (c.withGuide) {
            guide = engine::GameObject::Create("Guide")->AddComponent<Gd>();
        }
        Wake();
        board->Refresh();

        // The first three goods made become the tutorial's Coffee and leave the list.
        std::vector<ItemControl*> tutorial = OffTheList(*board);
        // An assert, because the loop below reads three entries.
        ASSERT_EQ(tutorial.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tutorial[i]->itemUniqueId, i);
            EXPECT_EQ(tutorial[i]->cardType, CardType::Coffee);
        }
        if (guide != nullptr) {
            EXPECT_EQ(guide->gameObject()->activeSelf(), !c.guideOver);
            if (!c.guideOver) {
                EXPECT_EQ(guide->image1.Get(), tutorial[0]);
                EXPECT_EQ(guide->image2.Get(), tutorial[1]);
                EXPECT_EQ(guide->image3.Get(), tutorial[2]);
            }
        }

        ASSERT_EQ(board->GameItems.size(), 42u);
        std::map<CardType, int> counts;
        // The list is read in steps of three: goods 0 to 2 share a kind, goods 3 to 5 share one,
        // and so on for 14 triples. Two triples may have the same kind, so the counts add up.
        for (size_t i = 0; i < 42; i += 3) {
            CardType kind = board->GameItems[i]->cardType;
            EXPECT_EQ(board->GameItems[i + 1]->cardType, kind) << "triple at " << i;
            EXPECT_EQ(board->GameItems[i + 2]->cardType, kind) << "triple at " << i;
            counts[kind] += 3;
        }
        EXPECT_EQ(counts[CardType::card9], 6);
        EXPECT_EQ(counts[CardType::card10], c.giftGoods);
        int ordinary = counts[CardType::Redull] + counts[CardType::Beer] + counts[CardType::Coffee];
        // The rest must be Redull, Beer or Coffee: 42 - 6 - 3 = 33 goods, or 36 when the gift card
        // is complete and no card10 is dealt. A good of another kind would make the sum too small.
        EXPECT_EQ(ordinary, 42 - 6 - c.giftGoods);

        if (guide != nullptr) {
            // Destroyed at once so that the next case does not find this guide, above all the case
            // that needs a board without one.
            engine::Object::DestroyImmediate(guide->gameObject());
        }
    }
}

TEST_F(BoardFixture, LaterLevelsSwitchTheGuideOffAndDealEveryGood) {
    engine::PlayerPrefs::SetInt("Level", 6);
    Gd* guide = engine::GameObject::Create("Guide")->AddComponent<Gd>();
    Wake();
    Step();
    EXPECT_FALSE(guide->gameObject()->activeSelf());
    EXPECT_TRUE(OffTheList(*board).empty());
    int count = static_cast<int>(board->GameItems.size());
    int cash = 0, gift = 0;
    for (auto& good : board->GameItems) {
        EXPECT_NE(good->cardType, CardType::Nil);
        // A comparison counts as 1 when true, so each line adds one for a matching good.
        cash += good->cardType == CardType::card9;
        gift += good->cardType == CardType::card10;
    }
    // GCR and GYR give numbers of triples for a board of this many goods, hence the factor of
    // three.
    EXPECT_EQ(cash, 3 * GenerateRulesExpand::GCR(count));
    EXPECT_EQ(gift, 3 * GenerateRulesExpand::GYR(count));
}
