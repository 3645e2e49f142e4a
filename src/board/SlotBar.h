#pragma once

#include <algorithm>
#include <vector>

#include "board/CardType.h"

namespace stockroom {

// The slot bar's rules on kinds alone: the goods stay sorted by kind number, and three goods of
// one kind standing together burst.
class SlotBar {
public:
    static constexpr int kRunLength = 3;
    // Usable slots of a fresh board, and with the extra slot unlocked.
    static constexpr int kSlots = 7;
    static constexpr int kSlotsWithExtra = 8;

    // Stable, ascending by kind number: a new good lands after the goods of its own kind and
    // before every good of a higher kind.
    template <class T, class KindOf>
    static void Sort(std::vector<T>& goods, KindOf kindOf) {
        std::stable_sort(goods.begin(), goods.end(), [&](const T& a, const T& b) {
            return static_cast<int>(kindOf(a)) < static_cast<int>(kindOf(b));
        });
    }

    // The first slot of the first run of three, walking from slot 0; -1 when there is none.
    static int FindTriple(const std::vector<CardType>& kinds);
};

}  // namespace stockroom
