/*
 * Finds three equal neighbours in one walk over the bar, starting a new run whenever the kind
 * changes.
 */
#include "board/SlotBar.h"

namespace stockroom {

int SlotBar::FindTriple(const std::vector<CardType>& kinds) {
    int first = 0;
    int members = 0;
    for (int slot = 0; slot < static_cast<int>(kinds.size()); ++slot) {
        if (members > 0 && kinds[static_cast<size_t>(slot)] == kinds[static_cast<size_t>(first)]) {
            ++members;
        } else {
            first = slot;
            members = 1;
        }
        // Kinds 2, 5, 5, 5 return slot 1.
        if (members == kRunLength) {
            return first;
        }
    }
    return -1;
}

}  // namespace stockroom
