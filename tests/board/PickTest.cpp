#include <gtest/gtest.h>

#include <algorithm>

#include "PlayFixture.h"
#include "board/GameControl.h"
#include "board/Gd.h"
#include "board/ItemControl.h"
#include "board/ShelfControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/FadeGroup.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"

using namespace stockroom;
using boardtest::PlayFixture;

namespace {

bool Contains(const std::vector<engine::Ref<ItemControl>>& list, const ItemControl* good) {
    return std::any_of(list.begin(), list.end(), [&](const auto& g) { return g.Get() == good; });
}

}  // namespace

TEST_F(PlayFixture, APickLeavesTheShelfGlidesIntoTheBarAndHoldsTheMaskUntilTheMatchStep) {
    HandMade(2);
    ShelfControl* shelf = Place(0, 0, {4, 5, 6});
    ItemControl* good = shelf->gameItems[1].Get();
    Pick(*shelf, 1);

    EXPECT_FALSE(Contains(board->GameItems, good));
    EXPECT_FALSE(Contains(shelf->gameItems, good));
    ASSERT_EQ(board->trains.size(), 1u);
    EXPECT_TRUE(board->mask->activeSelf());
    ASSERT_EQ(board->ActionHistories.size(), 1u);
    EXPECT_EQ(board->ActionHistories[0].ShelfControl.Get(), shelf);
    EXPECT_EQ(board->PendingMatchSteps(), 1);

    // The bar step: into the bar, gliding 0.3 s to slot 0.
    Step();
    EXPECT_EQ(good->gameObject()->parent(), board->container->gameObject());
    Step(16);  // 0.283 s
    EXPECT_TRUE(board->mask->activeSelf());
    Step(3);  // 0.333 s: the glide is over and the match step has run
    EXPECT_FALSE(board->mask->activeSelf());
    EXPECT_EQ(board->PendingMatchSteps(), 0);
    EXPECT_NEAR(good->transform().localPosition().x, 0, 1e-3);

    // A good already in the bar is not picked again.
    shelf->OnItemClicked(*good);
    EXPECT_EQ(board->trains.size(), 1u);
    EXPECT_EQ(board->ActionHistories.size(), 1u);
}

TEST_F(PlayFixture, ThreeOfAKindBurstAndTheRestClosesUp) {
    HandMade(2);
    ShelfControl* a = Place(0, 0, {2, 2, 2});
    ShelfControl* c = Place(0, 3, {4, 3, 5});
    Pick(*a, 0);
    Run(0.4f);
    Pick(*c, 0);  // kind 4
    Run(0.4f);
    Pick(*a, 0);
    Run(0.4f);
    EXPECT_EQ(BarKinds(), (std::vector<int>{2, 2, 4}));
    ItemControl* four = board->trains[2].Get();

    Pick(*a, 0);  // the third 2, and the shelf empties
    Step();
    EXPECT_EQ(BarKinds(), (std::vector<int>{2, 2, 2, 4}));
    Run(0.3f);
    EXPECT_EQ(BarKinds(), (std::vector<int>{4}));
    EXPECT_EQ(DataControl::GetEliminationNumber(), 1);
    ASSERT_EQ(board->ActionHistories.size(), 1u);
    EXPECT_EQ(board->ActionHistories[0].ItemControl.Get(), four);
    Run(0.3f);
    EXPECT_NEAR(four->transform().localPosition().x, 0, 1e-3);

    // A pick of kind 3 goes between the 2s and the 4 of a bar.
    Pick(*c, 0);
    Step();
    EXPECT_EQ(BarKinds(), (std::vector<int>{3, 4}));
}

// Seven goods of seven kinds into the bar, then one more tap.
class FullBar : public PlayFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(FullBar, SevenWithoutATripleFailUnlessTheEighthSlotIsOpen) {
    bool eighth = GetParam();
    HandMade(3);
    ShelfControl* shelf = Place(0, 0, {2, 3, 4, 5, 6, 7});
    ShelfControl* more = Place(1, 0, {8, 9, 10});
    if (eighth) {
        board->Open();
    }
    for (int i = 0; i < 6; ++i) {
        Pick(*shelf, 0);
        Run(0.4f);
    }
    Pick(*more, 0);
    Run(0.4f);
    EXPECT_EQ(board->trains.size(), 7u);
    EXPECT_EQ(LogLines("cannot show the panel SettlSta"), eighth ? 0 : 1);
    EXPECT_FALSE(board->mask->activeSelf());

    // A full bar has ended the level: a further tap picks nothing.
    Pick(*more, 0);
    Run(0.4f);
    EXPECT_EQ(board->trains.size(), eighth ? 8u : 7u);
    EXPECT_EQ(board->ActionHistories.size(), board->trains.size());
}

INSTANTIATE_TEST_SUITE_P(Slots, FullBar, ::testing::Bool());

TEST_F(PlayFixture, CashAndGiftCardTriplesOpenTheirRewards) {
    auto cash = GameControl::RewardFor(CardType::card9);
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->CurrencyType, CommponentCoinAwardData::Cash);
    EXPECT_GE(cash->Number, 10);
    EXPECT_LE(cash->Number, 15);
    EXPECT_EQ(cash->Multiple, 2);
    EXPECT_TRUE(cash->NotReceived);
    EXPECT_TRUE(cash->ResultAction);

    auto gift = GameControl::RewardFor(CardType::card10);
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->CurrencyType, CommponentCoinAwardData::GiftCard);
    EXPECT_EQ(gift->Number, 1);
    EXPECT_EQ(gift->Multiple, 1);
    EXPECT_FALSE(gift->NotReceived);
    EXPECT_FALSE(gift->ResultAction);

    EXPECT_FALSE(GameControl::RewardFor(CardType::Cola));

    // Every amount from 10 to 15 comes up.
    std::vector<int> seen;
    for (int i = 0; i < 300; ++i) {
        seen.push_back(GameControl::RewardFor(CardType::card9)->Number);
    }
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 10);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 15);

    // A cash triple asks for the reward window; an ordinary one does not.
    HandMade(2);
    ShelfControl* money = Place(0, 0, {19, 19, 19});
    Place(0, 3, {2, 2, 2});
    for (int i = 0; i < 3; ++i) {
        Pick(*money, 0);
        Run(0.4f);
    }
    EXPECT_EQ(LogLines("cannot show the panel CoinAward"), 1);
}

TEST_F(PlayFixture, LevelOnePicksStepTheGuideUntilTheTutorialIsOver) {
    Gd* guide = engine::GameObject::Create("Guide", board->gameObject())->AddComponent<Gd>();
    Wake();
    Step();
    ASSERT_EQ(Gd::Instance.Get(), guide);
    ASSERT_TRUE(guide->image1);
    EXPECT_TRUE(board->IsGuideGood(*guide->image1));
    EXPECT_FALSE(board->IsGuideGood(*board->GameItems[0]));

    Pick(*guide->image1);
    Run(0.4f);
    EXPECT_EQ(guide->_index, 1);
    engine::PlayerPrefs::SetInt("IsGuide", 1);
    Pick(*guide->image2);
    Run(0.4f);
    EXPECT_EQ(guide->_index, 1);
}

// A restart lays out the next board at once while the old one stays until the end of the frame: a
// second tap in that frame on an old good picks nothing, and the new shelf that shares the old
// one's id keeps its row.
TEST_F(PlayFixture, AGoodOfTheBoardARestartReplacedPicksNothing) {
    engine::PlayerPrefs::SetInt("Level", 5);
    Wake();
    Step();
    ShelfControl& old = *board->rowItems.at(0)->shelves.at(0);
    const int id = old.shelfUniqueId;
    board->Refresh();
    Pick(old, 0);
    EXPECT_TRUE(board->trains.empty());
    EXPECT_TRUE(board->ActionHistories.empty());
    EXPECT_FALSE(board->mask->activeSelf());
    bool stands = false;
    for (const auto& row : board->rowItems) {
        for (const auto& shelf : row->shelves) {
            stands = stands || shelf->shelfUniqueId == id;
        }
    }
    EXPECT_TRUE(stands);
    Step();
}
