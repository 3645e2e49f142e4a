/*
 * Simulates the settling of the board on spans. Settle makes passes that walk up from row 0
 * through CheckRow and stop at the first row reporting a change, then start again from the bottom.
 * Falling shelves and closing rows both go through Move, which edits the rows and logs the step
 * together, so the log always matches the lists.
 */
#include "board/SettlePlan.h"

#include <algorithm>

namespace stockroom {

int SettlePlan::GetActiveRowCount() const {
    return static_cast<int>(
        std::count_if(rows_.begin(), rows_.end(), [](const auto& row) { return !row.empty(); }));
}

bool SettlePlan::CanPush(int r, const ShelfSpan& shelf) const {
    const auto& row = rows_[static_cast<size_t>(r)];
    return std::none_of(row.begin(), row.end(),
                        [&](const ShelfSpan& s) { return s.Overlaps(shelf.column, shelf.count); });
}

void SettlePlan::Move(int from, int to, int id) {
    auto& source = rows_[static_cast<size_t>(from)];
    auto it = std::find_if(source.begin(), source.end(), [&](const ShelfSpan& s) { return s.id == id; });
    // An id that is not in the source row is ignored and leaves no entry in the log.
    if (it == source.end()) {
        return;
    }
    ShelfSpan shelf = *it;
    source.erase(it);
    rows_[static_cast<size_t>(to)].push_back(shelf);
    moves_.push_back({id, from, to});
}

bool SettlePlan::CheckRow(int r) {
    if (r < 0 || r >= GetActiveRowCount() || r >= static_cast<int>(rows_.size())) {
        return false;
    }
    if (rows_[static_cast<size_t>(r)].empty()) {
        RemoveRow(r);
        return true;
    }
    if (r == 0) {
        return false;
    }
    bool moved = false;
    // Each shelf falls at most one row here; the row below is read as it stands after the
    // shelves handled before this one.
    std::vector<ShelfSpan> shelves = rows_[static_cast<size_t>(r)];
    // Walks a copy, because Move erases from the row itself while the loop runs.
    for (auto it = shelves.rbegin(); it != shelves.rend(); ++it) {
        if (CanPush(r - 1, *it)) {
            MoveShelfDown(r, it->id);
            moved = true;
        }
    }
    return moved;
}

void SettlePlan::RemoveRow(int r) {
    int count = GetActiveRowCount();
    // The count covers only rows with shelves, so with one empty row beneath it the top row has
    // index `count`, hence the <=.
    for (int k = r + 1; k <= count && k < static_cast<int>(rows_.size()); ++k) {
        std::vector<ShelfSpan> shelves = rows_[static_cast<size_t>(k)];
        // Going from the back reverses the list: [A, B] arrives below as [B, A]. A replay has to
        // keep this order to end with the same lists.
        for (auto it = shelves.rbegin(); it != shelves.rend(); ++it) {
            Move(k, k - 1, it->id);
        }
    }
}

void SettlePlan::MoveShelfDown(int r, int id) {
    if (r > 0) {
        Move(r, r - 1, id);
    }
}

int SettlePlan::Settle() {
    int passes = 0;
    while (passes < kMaxPasses) {
        int count = GetActiveRowCount();
        if (count == 0) {
            break;
        }
        bool changed = false;
        for (int r = 0; r < count && !changed; ++r) {
            changed = CheckRow(r);
        }
        if (!changed) {
            break;
        }
        ++passes;
    }
    return passes;
}

}  // namespace stockroom
