/*
 * Exercises the helpers a player can use during a level: undo, shuffle, the eighth slot and
 * clearing the bar. Undo works through the recorded picks from the latest back, so the tests order
 * their picks with care and check the bar, the shelves and the history together. Several tests
 * start a helper while goods still glide or a match step is pending, since these movements compete
 * for the same good. Hand-made boards serve where exact kinds and rows matter, dealt boards where
 * any goods will do.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "PlayFixture.h"
#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"

using namespace stockroom;
using boardtest::PlayFixture;

namespace {

// Counts goods per kind; two equal maps mean that kinds changed places without one being gained or
// lost.
std::map<CardType, int> KindsOf(const std::vector<engine::Ref<ItemControl>>& goods) {
    std::map<CardType, int> kinds;
    for (auto& g : goods) {
        ++kinds[g->cardType];
    }
    return kinds;
}

// Spaces the columns evenly across the shelf with a gap at both ends: a width of 600 and two
// columns give 600 / 6 * 2 = 200 for index 0 and 400 for index 1.
float ColumnX(const ShelfControl& shelf, int index) {
    float w = shelf.transform().rect().width;
    return w / (2.0f * static_cast<float>(shelf.columnCount) + 2) * (2.0f * static_cast<float>(index) + 2);
}

}  // namespace

TEST_F(PlayFixture, UndoReturnsTheLatestPickStillInTheBar) {
    HandMade(2);
    ShelfControl* s1 = Place(0, 0, {3, 2, 2, 2});
    ShelfControl* s2 = Place(1, 0, {6, 7});
    ItemControl* x = s1->gameItems[0].Get();
    ItemControl* b = s2->gameItems[1].Get();
    Pick(*s1, 0);  // X, kind 3
    Run(0.4f);
    Pick(*s2, 1);  // B, kind 7
    Run(0.4f);

    board->RestoreProps();
    Run(0.4f);
    EXPECT_EQ(b->gameObject()->parent(), s2->gameObject());
    EXPECT_NEAR(b->transform().localPosition().x, ColumnX(*s2, 1), 1e-3);
    EXPECT_TRUE(b->button == nullptr || b->button->interactable());
    EXPECT_EQ(BarKinds(), (std::vector<int>{3}));
    EXPECT_NE(std::find(board->GameItems.begin(), board->GameItems.end(), engine::Ref<ItemControl>(b)),
              board->GameItems.end());

    // Three 2s burst; X is the latest pick left in the bar.
    for (int i = 0; i < 3; ++i) {
        // The list closes up after each pick, so index 0 is the next 2 each time.
        Pick(*s1, 0);
        Run(0.4f);
    }
    EXPECT_EQ(BarKinds(), (std::vector<int>{3}));
    board->RestoreProps();
    // Checked without running a frame: parent, bar and history change inside the call, and only
    // the glide home takes time.
    EXPECT_EQ(x->gameObject()->parent(), s1->gameObject());
    EXPECT_TRUE(board->trains.empty());
    EXPECT_TRUE(board->ActionHistories.empty());
}

TEST_F(PlayFixture, UndoingAShelfThatVanishedPushesWhatFellIntoItsPlaceBackUp) {
    HandMade(4);
    ShelfControl* s = Place(0, 0, {5, 6});
    // This shelf keeps row 0 occupied, so when S empties only what stands above its columns falls,
    // not whole rows.
    Place(0, 2, {2, 3, 4, 7});
    ShelfControl* t = Place(1, 0, {8, 9});
    ShelfControl* u = Place(2, 0, {10, 11});
    Pick(*s, 0);
    Run(0.4f);
    Pick(*s, 0);
    Run(0.4f);
    ASSERT_FALSE(s->gameObject()->activeSelf());
    ASSERT_EQ(t->rowIndex, 0);
    ASSERT_EQ(u->rowIndex, 1);

    board->RestoreProps();
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_EQ(s->rowIndex, 0);
    EXPECT_EQ(t->rowIndex, 1);
    EXPECT_EQ(u->rowIndex, 2);
    EXPECT_EQ(s->gameObject()->parent(), board->rowItems[0]->gameObject());
    // One undo brings back one good, the 6 picked last; the 5 is still in the bar.
    EXPECT_EQ(s->gameItems.size(), 1u);
    EXPECT_EQ(LogLines("向上偏移"), 1);
    EXPECT_EQ(LogLines("result 3"), 1);
}

TEST_F(PlayFixture, APushedUpTopRowGetsANewRowAboveIt) {
    HandMade(2);
    ShelfControl* t = Place(0, 0, {2, 3});
    ShelfControl* w = Place(1, 0, {4, 5, 6, 7, 8, 9});
    // A shelf that emptied in row 0 before T fell into its place.
    ShelfControl* s = board->MakeShelf();
    s->Init(0, 0, 2);
    s->gameObject()->SetActive(false);

    // T has to go from row 0 to row 1, where W fills six columns and must move on to row 2, which
    // does not exist until this call makes it.
    board->RestoreShelf(*s);
    ASSERT_EQ(board->rowItems.size(), 3u);
    EXPECT_EQ(s->rowIndex, 0);
    EXPECT_EQ(t->rowIndex, 1);
    EXPECT_EQ(w->rowIndex, 2);
    EXPECT_EQ(board->rowItems[2]->shelves[0].Get(), w);
    EXPECT_EQ(w->gameObject()->parent(), board->rowItems[2]->gameObject());
}

TEST_F(PlayFixture, UndoRacesWithTheGlidesOfTheBar) {
    HandMade(2);
    ShelfControl* p = Place(0, 0, {5, 6});
    ShelfControl* q = Place(1, 0, {2, 2, 2, 3});
    ItemControl* x = p->gameItems[0].Get();
    Pick(*p, 0);
    Run(0.4f);
    for (int i = 0; i < 3; ++i) {
        Pick(*q, 0);
        // The last wait is shorter so that the test stops just after the burst, while X is still
        // moving.
        Run(i < 2 ? 0.4f : 0.3f);
    }
    // The burst has just happened and X glides from slot 3 to slot 0; undo it meanwhile.
    ASSERT_EQ(BarKinds(), (std::vector<int>{5}));
    board->RestoreProps();
    Run(0.5f);
    EXPECT_EQ(x->gameObject()->parent(), p->gameObject());
    // X must rest in its column, so the glide towards slot 0 may not go on moving it after the
    // undo.
    EXPECT_NEAR(x->transform().localPosition().x, ColumnX(*p, 0), 1e-3);

    // An undo between a pick and its match step.
    ItemControl* y = q->gameItems[0].Get();
    Pick(*q, 0);
    // No frame runs in between, so the match step is still pending; the checks below require that
    // it ends and the mask comes off.
    board->RestoreProps();
    Run(0.5f);
    EXPECT_TRUE(board->trains.empty());
    EXPECT_FALSE(board->mask->activeSelf());
    EXPECT_EQ(board->PendingMatchSteps(), 0);
    EXPECT_EQ(y->gameObject()->parent(), q->gameObject());
    // The column is read from the good's index, not from its place in the list, which was 0 once
    // the 2s had left.
    EXPECT_NEAR(y->transform().localPosition().x, ColumnX(*q, y->index), 1e-3);
}

TEST_F(PlayFixture, ShuffleTradesKindsOnTheShelvesAndLeavesTheBarAlone) {
    engine::PlayerPrefs::SetInt("Level", 4);
    Wake();
    Step();
    ItemControl* first = board->GameItems[0].Get();
    Pick(*first);
    Run(0.4f);
    CardType inBar = first->cardType;
    // Counted after the pick, so the good in the bar is not part of what the shuffle may trade.
    auto before = KindsOf(board->GameItems);

    board->RandomProps();
    EXPECT_EQ(KindsOf(board->GameItems), before);
    EXPECT_EQ(first->cardType, inBar);
    ASSERT_EQ(board->trains.size(), 1u);

    // A good picked while the goods gather ends in the bar, not back on its shelf.
    board->RandomProps();
    Run(0.3f);
    ItemControl* flying = board->GameItems[0].Get();
    Pick(*flying);
    Run(1.2f);
    EXPECT_EQ(flying->gameObject()->parent(), board->container->gameObject());
    // The bar is ordered by kind, so the second good may land before or after the first; its slot
    // is looked up, and slot 1 lies at x = 90.
    size_t slot = static_cast<size_t>(
        std::find(board->trains.begin(), board->trains.end(), engine::Ref<ItemControl>(flying)) -
        board->trains.begin());
    EXPECT_NEAR(flying->transform().localPosition().x, 90.0f * static_cast<float>(slot), 1e-3);
}

TEST_F(PlayFixture, TheEighthSlotLastsUntilTheNextBoard) {
    Wake();
    Step();
    engine::GameObject* lock = board->addRowIcon->GetChild(0);
    EXPECT_EQ(board->_containerNumber, 7);
    EXPECT_TRUE(lock->activeSelf());
    board->Open();
    EXPECT_EQ(board->_containerNumber, 8);
    EXPECT_FALSE(lock->activeSelf());
    board->Refresh();
    EXPECT_EQ(board->_containerNumber, 7);
    EXPECT_TRUE(lock->activeSelf());
}

TEST_F(PlayFixture, ClearingTheBarLeavesNothingToUndo) {
    HandMade(2);
    ShelfControl* shelf = Place(0, 0, {2, 3, 4});
    Pick(*shelf, 0);
    // A second pick without a frame in between, so the bar is cleared while both goods are still
    // on their way.
    Pick(*shelf, 0);
    board->ClearProps();
    EXPECT_TRUE(board->trains.empty());
    EXPECT_TRUE(board->ActionHistories.empty());
    board->RestoreProps();
    Run(0.5f);
    EXPECT_FALSE(board->mask->activeSelf());
}

TEST_F(PlayFixture, ASecondShuffleDuringTheFirstStillBringsEveryGoodBackToItsColumn) {
    engine::PlayerPrefs::SetInt("Level", 4);
    Wake();
    Step();
    board->RandomProps();
    Run(0.2f);
    // At 0.2 s the goods are away from their columns, so a return point taken from where they
    // stand now would be wrong.
    board->RandomProps();
    Run(1.5f);
    for (auto& good : board->GameItems) {
        auto* shelf = good->gameObject()->parent()->GetComponent<ShelfControl>();
        ASSERT_NE(shelf, nullptr);
        // The shelf works out the resting place from the good itself, which makes it independent
        // of either shuffle.
        glm::vec3 rest = shelf->RestingPosition(*good);
        EXPECT_NEAR(good->transform().localPosition().x, rest.x, 1e-3) << good->itemUniqueId;
        EXPECT_NEAR(good->transform().localPosition().y, rest.y, 1e-3) << good->itemUniqueId;
    }
}

TEST_F(PlayFixture, AnEmptiedShelfLastsAsLongAsAnUndoCanBringItBack) {
    HandMade(3);
    // These references turn false when their shelf is destroyed, which a plain pointer could not
    // show.
    engine::Ref<ShelfControl> kept(Place(0, 0, {4, 5}));
    engine::Ref<ShelfControl> burst(Place(1, 0, {2, 2}));
    ShelfControl* rest = Place(2, 0, {2, 6, 7});
    Pick(*kept, 0);
    Run(0.4f);
    Pick(*kept, 0);
    Run(0.4f);
    Pick(*burst, 0);
    Run(0.4f);
    Pick(*burst, 0);
    Run(0.4f);
    ASSERT_TRUE(burst && !burst->gameObject()->activeSelf());

    // The third 2 bursts the triple: nothing can bring `burst` back, but `kept` still can.
    Pick(*rest, 0);
    Run(0.4f);
    EXPECT_EQ(BarKinds(), (std::vector<int>{4, 5}));
    EXPECT_FALSE(burst);
    ASSERT_TRUE(kept);
    // Two undos, since both goods of the shelf are still in the bar: the 5 returns first, then the
    // 4.
    board->RestoreProps();
    board->RestoreProps();
    EXPECT_TRUE(kept->gameObject()->activeSelf());
    EXPECT_EQ(kept->gameItems.size(), 2u);
}
