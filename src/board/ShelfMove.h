#pragma once

namespace stockroom {

// One step of a plan: the shelf `id` leaves row `from` (none when -1) and joins the end of row
// `to`. Applied in order, a plan's moves leave every row's list exactly as the plan has it.
struct ShelfMove {
    int id = 0;
    int from = -1;
    int to = 0;

    bool operator==(const ShelfMove&) const = default;
};

}  // namespace stockroom
