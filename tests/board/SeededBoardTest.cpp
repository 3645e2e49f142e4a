#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/RandomStreams.h"

using boardtest::BoardFixture;

namespace {

// Every shelf with its columns and the kinds of its goods, bottom row first.
std::string Layout(const stockroom::GameControl& board) {
    std::string text;
    for (const auto& row : board.rowItems) {
        text += "|";
        for (const auto& shelf : row->shelves) {
            // Appended piece by piece: GCC 12 at -O3 takes `" " + std::to_string(...)` for an
            // overlapping copy (-Wrestrict), which it is not.
            text.append(" ").append(std::to_string(shelf->columnIndex));
            text.append("+").append(std::to_string(shelf->columnCount)).append(":");
            for (const auto& good : shelf->gameItems) {
                text += std::to_string(static_cast<int>(good->cardType)) + ",";
            }
        }
    }
    return text;
}

}  // namespace

TEST_F(BoardFixture, TheRunSeedDealsTheBoardAndOtherStreamsLeaveItAlone) {
    WakeWithoutBoard();
    for (int level : {1, 3, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The stored number is one lower than the level, so level 1 is stored as 0.
        engine::PlayerPrefs::SetInt("Level", level - 1);
        engine::RandomStreams::Seed(99);
        board->Refresh();
        std::string dealt = Layout(*board);

        engine::RandomStreams::Seed(99);
        // A player's own choices and the shuffle prop draw on streams of their own.
        engine::RandomStreams::Get("autoplay").RangeInt(0, 10);
        engine::RandomStreams::Get(stockroom::GameControl::kShuffleStream).RangeInt(0, 10);
        board->Refresh();
        EXPECT_EQ(Layout(*board), dealt);

        engine::RandomStreams::Seed(100);
        board->Refresh();
        // Without this check a deal that ignored the seed would pass the test.
        EXPECT_NE(Layout(*board), dealt);
        Step();
    }
}
