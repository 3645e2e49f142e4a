#pragma once

#include <algorithm>
#include <vector>

namespace stockroom {

// A shelf as the board's plans see it: its id and the columns [column, column + count).
struct ShelfSpan {
    int id = 0;
    int column = 0;
    int count = 0;

    bool Overlaps(int index, int size) const {
        return std::max(column, index) < std::min(column + count, index + size);
    }
};

// Every row's shelves in list order, row 0 first.
using BoardRows = std::vector<std::vector<ShelfSpan>>;

}  // namespace stockroom
