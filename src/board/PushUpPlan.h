#pragma once

#include <vector>

#include "board/ShelfMove.h"
#include "board/ShelfSpan.h"

namespace stockroom {

// How a shelf that emptied and left the board comes back to its old row when the undo returns
// a good to it. When shelves have fallen into its place, they and every shelf resting on them
// go up one row to make room, each exactly once.
class PushUpPlan {
public:
    // `shelf` comes back to row `row` of `rows` (the board as it stands, without the shelf).
    PushUpPlan(const BoardRows& rows, const ShelfSpan& shelf, int row);

    // Whether shelves had to make room.
    bool pushed() const { return pushed_; }
    // The shelves going up with the returning one, the returning one first.
    int movedCount() const { return static_cast<int>(moved_.size()); }
    // The moves in the order they are made: the highest shelves first, the returning shelf last
    // (from no row).
    const std::vector<ShelfMove>& moves() const { return moves_; }
    // How many rows the board needs for the moves; more than it has when shelves of the top row
    // go up.
    int rowsNeeded() const { return rowsNeeded_; }

private:
    struct Moved {
        ShelfSpan shelf;
        int row;  // where it is now; -1 for the returning shelf
    };

    bool pushed_ = false;
    std::vector<Moved> moved_;
    std::vector<ShelfMove> moves_;
    int rowsNeeded_ = 0;
};

}  // namespace stockroom
