/*
 * Keeps the list of shelves standing in one row and gives them their size and place. The board
 * moves a shelf by calling Remove on the old row and Add on the new one; Remove only edits the
 * list, while Add sets the row number, the parent and the glide. Init must come before Add and
 * GetHigh, as both read board_.
 */
#include "board/RowItem.h"

#include <algorithm>
#include <string>

#include "board/GameControl.h"
#include "board/ShelfControl.h"
#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(RowItem, "stockroom.RowItem") {
    c.Field("rowIndex", &RowItem::rowIndex);
    c.Field("shelves", &RowItem::shelves);
    c.Field("thisRect", &RowItem::thisRect);
}

void RowItem::Awake() {
    if (!thisRect) {
        thisRect = &transform();
    }
}

// Gives a usable rect even before Awake has filled thisRect.
engine::RectTransform& RowItem::Rect() {
    return thisRect ? *thisRect : transform();
}

void RowItem::Init(GameControl& board, int index) {
    board_ = &board;
    rowIndex = index;
    engine::RectTransform& rect = Rect();
    // The height and rowIndex have to be set before GetHigh below, which computes from both.
    rect.SetSizeWithCurrentAnchors({rect.rect().width, board.RowHeight()});
    gameObject()->SetName(std::to_string(index));
    rect.SetLocalPosition({0, GetHigh() - board.RowOverlap() * static_cast<float>(index), 0});
}

float RowItem::GetHigh() const {
    float h = thisRect ? thisRect->rect().height : transform().rect().height;
    auto containerHigh = static_cast<float>(board_->config().ContainerHigh);
    // Centres the stack of rows on zero. With h 100 and ContainerHigh 8, row 0 lies at -400 + 50 =
    // -350 and row 7 at 350. Init then lowers each row by its index times the overlap.
    return h * static_cast<float>(rowIndex) - h * containerHigh * 0.5f + h * 0.5f;
}

std::vector<ShelfControl*> RowItem::GetCollideShelf(int index, int size) const {
    std::vector<ShelfControl*> out;
    for (const auto& ref : shelves) {
        ShelfControl* shelf = ref.Get();
        if (shelf == nullptr) {
            continue;
        }
        // Spans include their first column but not their end, so neighbours do not collide. A
        // shelf on columns 2 and 3 meets a span starting at 3, but not one starting at 4, where 4
        // < 4 fails.
        if (std::max(shelf->columnIndex, index) <
            std::min(shelf->columnIndex + shelf->columnCount, index + size)) {
            out.push_back(shelf);
        }
    }
    return out;
}

bool RowItem::CanPush(int index, int size) const {
    return GetCollideShelf(index, size).empty();
}

// Does not check for overlaps; the caller must know that the columns are free.
void RowItem::Add(ShelfControl& shelf) {
    // Rows without shelves are switched off by the board.
    if (!gameObject()->activeSelf()) {
        gameObject()->SetActive(true);
    }
    // RetireShelf finds the row to remove a shelf from by this number, so it must match the list
    // the shelf is in.
    shelf.rowIndex = rowIndex;
    engine::RectTransform& rect = shelf.transform();
    rect.gameObject()->SetParent(gameObject(), true);
    rect.SetLocalScale({1, 1, 1});
    shelves.emplace_back(&shelf);
    rect.SetSizeWithCurrentAnchors(
        {static_cast<float>(shelf.columnCount) * ShelfControl::kColumnWidth, board_->RowHeight()});
    float x =
        static_cast<float>(shelf.columnIndex) * ShelfControl::kColumnWidth + ShelfControl::kFirstColumnX;
    // A shelf that falls twice in one settling glides from where it is to its last row.
    engine::Tweens::Kill(&rect);
    engine::Tweens::LocalMove(rect, {x, 0, 0}, kGlide);
}

// Compares ids and does nothing for a shelf that is not in this row. The shelf's own rowIndex is
// left alone, which the undo of an emptied shelf depends on.
void RowItem::Remove(const ShelfControl& shelf) {
    auto it = std::find_if(shelves.begin(), shelves.end(), [&](const engine::Ref<ShelfControl>& s) {
        return s && s->shelfUniqueId == shelf.shelfUniqueId;
    });
    if (it != shelves.end()) {
        shelves.erase(it);
    }
}

int RowItem::GetShelfCount() const {
    return static_cast<int>(shelves.size());
}

}  // namespace stockroom
