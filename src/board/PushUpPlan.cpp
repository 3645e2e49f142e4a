/*
 * Works out the moves from ids and column spans alone. If the columns are free the plan is a
 * single move. Otherwise it climbs from the returning shelf, each round collecting what overlaps
 * the shelves found in the round before, and then emits the moves in reverse, so upper shelves
 * clear their place before lower ones arrive.
 */
#include "board/PushUpPlan.h"

#include <algorithm>

namespace stockroom {

PushUpPlan::PushUpPlan(const BoardRows& rows, const ShelfSpan& shelf, int row) {
    rowsNeeded_ = std::max(static_cast<int>(rows.size()), row + 1);
    auto overlapping = [&](int r, const ShelfSpan& s) {
        std::vector<ShelfSpan> out;
        if (r >= 0 && r < static_cast<int>(rows.size())) {
            for (const ShelfSpan& other : rows[static_cast<size_t>(r)]) {
                if (other.Overlaps(s.column, s.count)) {
                    out.push_back(other);
                }
            }
        }
        return out;
    };
    if (overlapping(row, shelf).empty()) {
        // `moved_` stays empty on this path, so movedCount() is 0 although there is one move.
        moves_.push_back({shelf.id, -1, row});
        return;
    }
    pushed_ = true;
    int count =
        static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const auto& r) { return !r.empty(); }));
    // The returning shelf stands one row below its old row, so the first look up is at that row.
    moved_.push_back({shelf, row - 1});
    std::vector<Moved> frontier = moved_;
    for (int k = row; k < count && !frontier.empty(); ++k) {
        std::vector<Moved> collected;
        for (const Moved& f : frontier) {
            for (const ShelfSpan& above : overlapping(f.row + 1, f.shelf)) {
                // A wide shelf can rest on two shelves of the frontier; without this test it would
                // go up twice.
                bool taken = std::any_of(collected.begin(), collected.end(),
                                         [&](const Moved& m) { return m.shelf.id == above.id; });
                if (!taken) {
                    collected.push_back({above, f.row + 1});
                }
            }
        }
        moved_.insert(moved_.end(), collected.begin(), collected.end());
        frontier = std::move(collected);
    }
    for (auto it = moved_.rbegin(); it != moved_.rend(); ++it) {
        bool returning = it == std::prev(moved_.rend());
        // For a return to row 2 the returning entry holds 1 and lands in 2, after its blocker has
        // gone from 2 to 3.
        int to = it->row + 1;
        moves_.push_back({it->shelf.id, returning ? -1 : it->row, to});
        rowsNeeded_ = std::max(rowsNeeded_, to + 1);
    }
}

}  // namespace stockroom
