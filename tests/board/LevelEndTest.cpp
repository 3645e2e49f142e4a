/*
 * Plays boards to the points where rows run out: a win, a row that collapses, and an endless level
 * that refills itself. Most tests build rows by hand, place shelves of chosen kinds, pick goods
 * and let 0.4 s pass, which covers the 0.3 s glide into the bar and the match step after it. The
 * last test skips the picks and retires shelves directly, so that it can go through many refills
 * quickly. Results are read from the board, the stored player data and the captured log.
 */
#include <gtest/gtest.h>

#include <utility>

#include "PlayFixture.h"
#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/FadeGroup.h"
#include "services/DataControl.h"

using namespace stockroom;
using boardtest::PlayFixture;

// Levels 2 and 4 won; the next board has 14 and 20 rows (level 5 is the first endless one).
class LastShelf : public PlayFixture, public ::testing::WithParamInterface<std::pair<int, int>> {};

// No time passes between the third pick and the checks, so the win has to be handled inside the
// pick itself, before the match step that would burst the triple.
TEST_P(LastShelf, WinsAtOnceAndTheNextBoardIsLaidOutBehindTheResult) {
    const auto [level, nextRows] = GetParam();
    // The stored level is the last one won. For level 2 it starts at 1, becomes 2 on the win, and
    // the board moves on to level 3 with 14 rows.
    engine::PlayerPrefs::SetInt("Level", level - 1);
    HandMade(1, level);
    board->_container = board->gameObject()->GetChild(0)->GetComponent<engine::FadeGroup>();
    ShelfControl* shelf = Place(0, 0, {2, 2, 2});
    Pick(*shelf, 0);
    Run(0.4f);
    Pick(*shelf, 0);
    Run(0.4f);
    Pick(*shelf, 0);

    EXPECT_EQ(LogLines("游戏胜利_进入下一关"), 1);
    EXPECT_EQ(DataControl::GetLevel(), level);
    EXPECT_TRUE(DataControl::GetIsGuide());
    EXPECT_EQ(board->_level, level + 1);
    EXPECT_EQ(board->config().MaxRow, nextRows);
    EXPECT_TRUE(board->trains.empty());
    EXPECT_TRUE(board->ActionHistories.empty());
    EXPECT_FALSE(board->mask->activeSelf());
    // The winning pick had a match step to come; it must be dropped, or it would run against the
    // new board.
    EXPECT_EQ(board->PendingMatchSteps(), 0);
    // No result window in this build: the board does not stay hidden behind it.
    EXPECT_EQ(LogLines("cannot show the panel SettlSta"), 1);
    EXPECT_FLOAT_EQ(board->_container->alpha(), 1);

    // The triple that won is never eliminated, counted or rewarded.
    Run(1.0f);
    EXPECT_EQ(DataControl::GetEliminationNumber(), 0);
    EXPECT_TRUE(board->trains.empty());
    EXPECT_FALSE(board->mask->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, LastShelf, ::testing::Values(std::make_pair(2, 14), std::make_pair(4, 20)));

TEST_F(PlayFixture, EmptyingTheOnlyShelfOfRowThreeBringsTheRowsAboveDown) {
    HandMade(10);
    std::vector<ShelfControl*> shelves;
    for (int r = 0; r < 10; ++r) {
        shelves.push_back(Place(r, 0, {2, 3, 4, 5, 6, 7}));
    }
    // Six different kinds form no triple, and six goods stay below the seven that fill the bar, so
    // nothing but the empty shelf changes the rows.
    for (int i = 0; i < 6; ++i) {
        Pick(*shelves[3], 0);
        Run(0.4f);
    }
    EXPECT_FALSE(shelves[3]->gameObject()->activeSelf());
    EXPECT_EQ(board->GetActiveRowCount(), 9);
    for (int r = 0; r < 9; ++r) {
        // Rows below the gap keep their shelf, and those from 3 up take the one from above: row 3
        // gets shelf 4, row 8 gets shelf 9.
        ShelfControl* expected = shelves[static_cast<size_t>(r < 3 ? r : r + 1)];
        RowItem& row = *board->rowItems[static_cast<size_t>(r)];
        ASSERT_EQ(row.GetShelfCount(), 1) << "row " << r;
        EXPECT_EQ(row.shelves[0].Get(), expected) << "row " << r;
        EXPECT_EQ(expected->rowIndex, r);
        EXPECT_EQ(expected->gameObject()->parent(), row.gameObject());
        EXPECT_NEAR(expected->transform().localPosition().y, 0, 1e-3);
    }
    // The emptied row ends on top, switched off until shelves come into it again.
    EXPECT_EQ(board->rowItems[9]->GetShelfCount(), 0);
    EXPECT_FALSE(board->rowItems[9]->gameObject()->activeSelf());
    EXPECT_EQ(board->trains.size(), 6u);
}

TEST_F(PlayFixture, AnEndlessLevelTopsUpEveryRowItLoses) {
    HandMade(20, GameControl::kEndlessLevel);
    std::vector<ShelfControl*> shelves;
    for (int r = 0; r < 20; ++r) {
        shelves.push_back(Place(r, 0, {2, 3, 4, 5, 6, 7}));
    }
    size_t before = board->GameItems.size();
    for (int i = 0; i < 6; ++i) {
        Pick(*shelves[0], 0);
        Run(0.4f);
    }
    // Losing one of 20 rows leaves 19 active, so one is added, and its index is 20 because the
    // emptied row still counts.
    EXPECT_EQ(LogLines("InfiniteRow 19"), 1);
    EXPECT_EQ(LogLines("InfiniteRow rowItems.Count 20 needAddRowCount 1"), 1);
    EXPECT_EQ(LogLines("GenerateRow rowIndex 20"), 1);
    // The board counts the empty row on top, but nothing needs it yet, so it is not made.
    EXPECT_EQ(board->RowCount(), 21);
    EXPECT_EQ(board->rowItems.size(), 20u);
    EXPECT_EQ(board->GetActiveRowCount(), 20);
    EXPECT_GT(board->rowItems[19]->GetShelfCount(), 0);
    // The six picked goods have left the list and new ones are appended: of 120 goods 114 remain,
    // so index 114 is the first new one.
    ASSERT_GT(board->GameItems.size(), before - 6);
    for (size_t i = before - 6; i < board->GameItems.size(); ++i) {
        CardType kind = board->GameItems[i]->cardType;
        EXPECT_NE(kind, CardType::Nil);
        EXPECT_NE(kind, CardType::card8);
        EXPECT_NE(kind, CardType::card11);
    }
    EXPECT_EQ(LogLines("游戏胜利_进入下一关"), 0);
}

TEST_F(PlayFixture, ProgressFollowsTheGoodsOnTheShelvesAndEndlessStepsShrink) {
    HandMade(2);
    ShelfControl* shelf = Place(0, 0, {2, 2, 2, 4, 5, 6});
    Place(1, 0, {7, 8, 9});
    board->ResetProgress();
    for (int i = 0; i < 3; ++i) {
        Pick(*shelf, 0);
        Run(0.4f);
    }
    // Three of nine goods are gone, so 6 / 9 remains. The text shows it already, while the fill is
    // given another half second to arrive.
    EXPECT_EQ(Top().ProgressBarText->text(), "66.67%");
    Run(0.5f);
    EXPECT_NEAR(Top().ProgressBar->fillAmount(), 6.0f / 9.0f, 1e-4);

    // From 0.8 up a call takes off 0.005, giving 0.797; that lies below 0.8, so the next call
    // takes off 0.001 and gives 0.796.
    Top().ProgressBar->SetFillAmount(0.802f);
    board->Pr();
    EXPECT_EQ(Top().ProgressBarText->text(), "79.70%");
    board->Pr();
    EXPECT_EQ(Top().ProgressBarText->text(), "79.60%");

    struct Case {
        float p, step;
    };
    // The lower bounds 0.8 and 0.2 belong to their own bands, and at 0.19 the step is 0, so the
    // bar sinks no further.
    for (Case c : {Case{1.0f, 0.005f}, Case{0.8f, 0.005f}, Case{0.79f, 0.001f}, Case{0.6f, 0.001f},
                   Case{0.5f, 0.0001f}, Case{0.2f, 0.0001f}, Case{0.19f, 0.0f}}) {
        EXPECT_FLOAT_EQ(GameControl::State(c.p), c.step) << c.p;
    }
}

// An endless board played for many top-ups keeps only what it can still show: the rows it counts
// on top are made when something needs them, and emptied shelves that no undo names are gone.
TEST_F(PlayFixture, AnEndlessBoardKeepsOnlyTheRowsAndShelvesItCanStillShow) {
    constexpr int kRows = 6;
    HandMade(kRows, GameControl::kEndlessLevel);
    for (int r = 0; r < kRows; ++r) {
        Place(r, 0, {2, 3, 4, 5, 6, 7});
    }
    std::vector<engine::Ref<ShelfControl>> retired;
    for (int topUp = 0; topUp < 40; ++topUp) {
        RowItem& bottom = *board->rowItems[0];
        // A copy, so the loop stays valid even if retiring a shelf changes the row's own list.
        std::vector<engine::Ref<ShelfControl>> shelves = bottom.shelves;
        for (auto& shelf : shelves) {
            for (auto& good : shelf->gameItems) {
                // The board's list must lose the good before it is destroyed, or later checks
                // would meet a dead reference.
                std::erase(board->GameItems, good);
                engine::Object::Destroy(good->gameObject());
            }
            shelf->gameItems.clear();
            board->RetireShelf(*shelf);
            retired.push_back(shelf);
        }
        board->LoopCheckRow();
        // Destruction waits for the end of the frame, so without this step the retired references
        // would still be alive.
        Step();
    }

    // With exactly 40 rows added the board counts 46, yet only the six it shows exist as objects.
    EXPECT_EQ(board->RowCount(), kRows + LogLines("GenerateRow rowIndex"));
    EXPECT_GE(LogLines("GenerateRow rowIndex"), 40);
    EXPECT_EQ(board->rowItems.size(), static_cast<size_t>(kRows));
    EXPECT_EQ(board->GetActiveRowCount(), kRows);
    EXPECT_TRUE(std::none_of(retired.begin(), retired.end(), [](const auto& shelf) { return bool(shelf); }));
    size_t listed = 0;
    for (auto& row : board->rowItems) {
        listed += row->shelves.size();
    }
    // Passing true includes inactive shelves, so an emptied one left behind in the scene would
    // make this count exceed the listed shelves.
    EXPECT_EQ(board->panleContainer->gameObject()->GetComponentsInChildren<ShelfControl>(true).size(),
              listed);

    // A row made late is the row it would have been made as.
    float h = board->RowHeight();
    // Asking for a row outright also makes the counted rows below it: from a count of 46 this call
    // leads to 47, and the list grows from 6 to 47.
    RowItem& late = *board->GenerateRow();
    EXPECT_EQ(late.rowIndex, board->RowCount() - 1);
    EXPECT_EQ(board->rowItems.size(), static_cast<size_t>(board->RowCount()));
    EXPECT_EQ(late.gameObject()->name(), std::to_string(late.rowIndex));
    RowItem& below = *board->rowItems[static_cast<size_t>(late.rowIndex) - 1];
    EXPECT_NEAR(late.transform().localPosition().y - below.transform().localPosition().y,
                h - board->RowOverlap(), 1e-3f);
    EXPECT_EQ(late.gameObject()->GetSiblingIndex(), below.gameObject()->GetSiblingIndex() + 1);
}
