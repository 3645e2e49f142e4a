#pragma once

#include <vector>

#include "board/ShelfMove.h"
#include "board/ShelfSpan.h"

namespace stockroom {

// How the board settles after a shelf has emptied: shelves fall one row at a time into the room
// below them and empty rows close up, the lowest possible change first. Works on a copy of the
// rows and records every move, so the board replays the moves on its real rows.
class SettlePlan {
public:
    // A board that still finds a shelf to move after this many passes is left as it stands.
    static constexpr int kMaxPasses = 200;

    explicit SettlePlan(BoardRows rows) : rows_(std::move(rows)) {}

    // Rows that hold at least one shelf.
    int GetActiveRowCount() const;
    // One change at row `r`: closes the row up when it is empty, otherwise lets each of its
    // shelves that has room fall one row. Whether anything changed.
    bool CheckRow(int r);
    // Row `r` is empty: everything above it comes down one row.
    void RemoveRow(int r);
    void MoveShelfDown(int r, int id);
    // Passes until nothing changes, each from row 0; returns the passes that changed something.
    int Settle();

    const BoardRows& rows() const { return rows_; }
    const std::vector<ShelfMove>& moves() const { return moves_; }

private:
    bool CanPush(int r, const ShelfSpan& shelf) const;
    void Move(int from, int to, int id);

    BoardRows rows_;
    std::vector<ShelfMove> moves_;
};

}  // namespace stockroom
