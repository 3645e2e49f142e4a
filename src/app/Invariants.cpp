/*
 * Compares the lists the board keeps of its goods, the numbers in the store and the counters on
 * screen, and describes each disagreement in a line of text. Board walks the rows first and counts
 * how often the shelves list a good; the checks of the slot bar and of GameItems then read these
 * counts, so they must run after it. The container check needs just the bar. Economy and Counters
 * don't look at the board: they compare values read through DataControl. A check goes on after a
 * fault, so one broken link can give several lines.
 */
#include "app/Invariants.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "board/CardType.h"
#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "services/CoinControl.h"
#include "services/DataControl.h"
#include "services/GoldControl.h"

namespace app {
namespace {

using stockroom::GameControl;
using stockroom::ItemControl;
using stockroom::ShelfControl;

std::string GoodName(const ItemControl& good) {
    return "good " + std::to_string(good.itemUniqueId);
}

std::string ShelfName(const ShelfControl& shelf) {
    return "shelf " + std::to_string(shelf.shelfUniqueId);
}

// How often each good is listed on the shelves of the rows.
using Listings = std::map<const ItemControl*, int>;

// Adds one to a good's count each time a shelf lists it, so a good listed twice on one shelf
// counts the same as a good on two shelves. Goods that are gone are reported here and never reach
// the counts, so the later checks use the keys without a null test.
void CheckRows(const GameControl& board, Listings& onShelves, std::vector<std::string>& faults) {
    // Kept across the rows, so a shelf listed by two rows is found as well as one listed twice by
    // the same row.
    std::set<const ShelfControl*> seen;
    for (size_t r = 0; r < board.rowItems.size(); ++r) {
        const std::string rowName = "row " + std::to_string(r);
        const stockroom::RowItem* row = board.rowItems[r].Get();
        if (row == nullptr) {
            faults.push_back(rowName + " is gone but still listed");
            continue;
        }
        // A row's position in rowItems is taken as its index, and the rowIndex of the row and of
        // its shelves must agree with it.
        if (row->rowIndex != static_cast<int>(r)) {
            faults.push_back(rowName + " calls itself row " + std::to_string(row->rowIndex));
        }
        // Made anew for each row, since shelves of different rows may cover the same columns.
        std::vector<bool> taken(Invariants::kBoardColumns, false);
        for (const auto& ref : row->shelves) {
            const ShelfControl* shelf = ref.Get();
            if (shelf == nullptr) {
                faults.push_back(rowName + " lists a shelf that is gone");
                continue;
            }
            // A repeated shelf is still checked in full, so within one row it also overlaps
            // itself, and its goods count twice.
            if (!seen.insert(shelf).second) {
                faults.push_back(ShelfName(*shelf) + " is listed twice among the rows");
            }
            if (shelf->rowIndex != static_cast<int>(r)) {
                faults.push_back(ShelfName(*shelf) + " sits in " + rowName + " but calls it row " +
                                 std::to_string(shelf->rowIndex));
            }
            if (shelf->gameItems.empty()) {
                faults.push_back(ShelfName(*shelf) + " in " + rowName + " holds no good");
            }
            int first = shelf->columnIndex;
            int end = shelf->columnIndex + shelf->columnCount;
            // The range must be checked before it indexes `taken`. With six columns, a shelf at
            // column 4 that is two wide ends at 6 and fits; one at column 5 ends at 7 and is
            // reported as covering 5 to 6.
            if (shelf->columnCount <= 0 || first < 0 || end > Invariants::kBoardColumns) {
                faults.push_back(ShelfName(*shelf) + " covers columns " + std::to_string(first) + " to " +
                                 std::to_string(end - 1) + ", off the board");
                // The goods of such a shelf stay out of the counts, so CheckGoodsList also reports
                // those in GameItems as on no shelf, unless another shelf lists them.
                continue;
            }
            for (int c = first; c < end; ++c) {
                if (taken[static_cast<size_t>(c)]) {
                    faults.push_back(ShelfName(*shelf) + " overlaps another shelf of " + rowName +
                                     " at column " + std::to_string(c));
                }
                taken[static_cast<size_t>(c)] = true;
            }
            for (const auto& good : shelf->gameItems) {
                if (good) {
                    ++onShelves[good.Get()];
                } else {
                    faults.push_back(ShelfName(*shelf) + " lists a good that is gone");
                }
            }
        }
    }
}

void CheckBar(const GameControl& board, const Listings& onShelves, std::vector<std::string>& faults) {
    std::map<const ItemControl*, int> inBar;
    std::map<int, int> kinds;
    int previous = -1;
    bool sorted = true;
    for (const auto& ref : board.trains) {
        const ItemControl* good = ref.Get();
        if (good == nullptr) {
            faults.push_back("the slot bar lists a good that is gone");
            continue;
        }
        // Reported at the second sighting alone, so a good listed three times still gives one
        // line.
        if (++inBar[good] == 2) {
            faults.push_back(GoodName(*good) + " is in the slot bar twice");
        }
        if (onShelves.contains(good)) {
            faults.push_back(GoodName(*good) + " is both in the slot bar and on a shelf");
        }
        if (good->isRemove) {
            faults.push_back(GoodName(*good) + " is in the slot bar though it was eliminated");
        }
        int kind = static_cast<int>(good->cardType);
        // Kinds may repeat but not fall: 1, 1, 3 is sorted and 1, 3, 1 is not. `previous` starts
        // at -1 so that a first good of kind 0 passes.
        sorted = sorted && kind >= previous;
        previous = kind;
        ++kinds[kind];
    }
    // The size includes entries whose good is gone, as they take a place in the list too.
    if (static_cast<int>(board.trains.size()) > board._containerNumber) {
        faults.push_back("the slot bar holds " + std::to_string(board.trains.size()) + " goods in " +
                         std::to_string(board._containerNumber) + " slots");
    }
    // The bar step sorts the bar in the frame of the pick.
    if (!sorted) {
        faults.push_back("the slot bar is not sorted by kind");
    }
    // Between a pick and its match step a triple may wait to burst behind the input mask.
    if (board.PendingMatchSteps() > 0) {
        // This skips the mask check below as well, because the mask may be on while steps are due.
        return;
    }
    // With no step due, a kind may have at most two goods in the bar, wherever they stand.
    for (auto [kind, count] : kinds) {
        if (count >= 3) {
            faults.push_back("the slot bar holds " + std::to_string(count) + " goods of kind " +
                             std::to_string(kind) + " after its match steps");
        }
    }
    if (board.mask && board.mask->activeSelf()) {
        faults.push_back("the input mask is on with no match step due");
    }
}

// Compares GameItems with the shelves in both directions: the first loop finds listed goods that
// no shelf holds, the second finds goods on shelves that the list misses.
void CheckGoodsList(const GameControl& board, const Listings& onShelves, std::vector<std::string>& faults) {
    std::set<const ItemControl*> listed;
    for (const auto& ref : board.GameItems) {
        const ItemControl* good = ref.Get();
        if (good == nullptr) {
            faults.push_back("GameItems lists a good that is gone");
            continue;
        }
        if (!listed.insert(good).second) {
            faults.push_back(GoodName(*good) + " is in GameItems twice");
        }
        if (!onShelves.contains(good)) {
            faults.push_back(GoodName(*good) + " is in GameItems but on no shelf");
        }
    }
    // Walks the counts rather than the shelves, so a good is judged once however many shelves list
    // it.
    for (auto [good, count] : onShelves) {
        if (count > 1) {
            faults.push_back(GoodName(*good) + " is on " + std::to_string(count) + " shelves");
        }
        if (good->isRemove) {
            faults.push_back(GoodName(*good) + " is on a shelf though it was eliminated");
        }
        // Level 1's tutorial goods stand on shelves without being in the list.
        if (!listed.contains(good) && !board.IsGuideGood(*good)) {
            faults.push_back(GoodName(*good) + " is on a shelf but not in GameItems");
        }
    }
}

// A good of the slot bar's container that is neither in the bar nor eliminated has been lost.
void CheckContainer(const GameControl& board, std::vector<std::string>& faults) {
    if (!board.container) {
        return;
    }
    // Entries that are gone go in as null. That does not affect the lookup below, which is reached
    // just for children that have an ItemControl.
    std::set<const ItemControl*> inBar;
    for (const auto& good : board.trains) {
        inBar.insert(good.Get());
    }
    engine::GameObject& container = *board.container->gameObject();
    for (size_t i = 0; i < container.childCount(); ++i) {
        const ItemControl* good = container.GetChild(i)->GetComponent<ItemControl>();
        if (good != nullptr && !good->isRemove && !inBar.contains(good)) {
            faults.push_back(GoodName(*good) + " sits in the slot bar's container but in no list");
        }
    }
}

// The number a counter's label shows: "1,530", "$12.00", "0.00".
bool LabelValue(const std::string& text, double& value) {
    // Drops currency signs and thousands commas before parsing: "1,530" becomes "1530" and
    // "$12.00" becomes "12.00".
    std::string digits;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
            digits += c;
        }
    }
    if (digits.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(digits.c_str(), &end);
    // strtod stops at the first character it can't use, so a leftover means the text is not one
    // number: "1.2.3" stops before ".3", and for a lone "-" nothing is consumed.
    return end != nullptr && *end == '\0';
}

// Holds two numbers against the store: the one read from the label and `shown`, the one the
// counter is heading to. They can go wrong separately, so each has its own message.
void CheckCounter(const char* name, const engine::Text* label, double shown, int32_t stored,
                  std::vector<std::string>& faults) {
    // A label in the middle of a tween may show numbers between the old and the new one, so
    // neither comparison is made until the tween ends.
    if (label == nullptr || engine::Tweens::IsTweening(label)) {
        return;
    }
    double value = 0;
    // LabelValue has to run first, as it sets `value`. The stored number is whole while a label
    // may carry two decimals; the margin forgives rounding, yet "12.01" against 12 is a fault.
    if (!LabelValue(label->text(), value) || std::abs(value - stored) > 0.005) {
        faults.push_back(std::string("the ") + name + " counter shows \"" + label->text() +
                         "\" but the store holds " + std::to_string(stored));
    }
    if (std::abs(shown - stored) > 0.005) {
        faults.push_back(std::string("the ") + name + " counter is heading to " + std::to_string(shown) +
                         " but the store holds " + std::to_string(stored));
    }
}

}  // namespace

std::vector<std::string> Invariants::Board(const GameControl& board) {
    std::vector<std::string> faults;
    Listings onShelves;
    CheckRows(board, onShelves, faults);
    CheckBar(board, onShelves, faults);
    CheckGoodsList(board, onShelves, faults);
    CheckContainer(board, faults);
    return faults;
}

std::vector<std::string> Invariants::Economy() {
    using stockroom::DataControl;
    std::vector<std::string> faults;
    // The names are worded to fit the message, as in "the stored coins are -3". Zero passes for
    // all of them.
    const std::pair<const char*, int32_t> values[] = {
        {"coins", DataControl::GetCoinsNumber()},
        {"cash", DataControl::GetGoldNumber()},
        {"gift-card pieces", DataControl::GetTxCardNumber()},
        {"undo props", DataControl::GetWithdrawPropsNumber()},
        {"shuffle props", DataControl::GetRandomPropsNumber()},
        {"levels passed", DataControl::GetLevel()},
        {"triples", DataControl::GetEliminationNumber()},
        {"ad spins", DataControl::GetLuckyAdSpins()},
    };
    for (auto [name, value] : values) {
        if (value < 0) {
            faults.push_back(std::string("the stored ") + name + " are " + std::to_string(value));
        }
    }
    return faults;
}

// A counter whose Instance is null is left out, since there is nothing to compare with the store.
std::vector<std::string> Invariants::Counters() {
    using stockroom::DataControl;
    std::vector<std::string> faults;
    if (stockroom::CoinControl* coins = stockroom::CoinControl::Instance.Get()) {
        CheckCounter("coin", coins->coinText.Get(), coins->number(), DataControl::GetCoinsNumber(), faults);
    }
    if (stockroom::GoldControl* cash = stockroom::GoldControl::Instance.Get()) {
        CheckCounter("cash", cash->moneyText.Get(), cash->number(), DataControl::GetGoldNumber(), faults);
    }
    return faults;
}

}  // namespace app
