/*
 * Builds a shelf inside one board row, fills it with one good per column, and keeps the list of
 * goods still on it. The board must be handed over through SetBoard before Init, which sizes the
 * shelf, creates the goods and wires their buttons. A tap travels from the button through
 * OnItemClicked to the board, which runs the pick. Release and RestoreGameItem then take a good
 * off the list and put it back, while the good's own index keeps naming its column throughout.
 */
#include "board/ShelfControl.h"

#include <algorithm>
#include <string>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(ShelfControl, "stockroom.ShelfControl") {
    c.Field("rowIndex", &ShelfControl::rowIndex);
    c.Field("columnIndex", &ShelfControl::columnIndex);
    c.Field("columnCount", &ShelfControl::columnCount);
    c.Field("gameItems", &ShelfControl::gameItems);
    c.Field("layoutGroup", &ShelfControl::layoutGroup);
    c.Field("rectTransform", &ShelfControl::rectTransform);
    c.Field("shelfUniqueId", &ShelfControl::shelfUniqueId);
}

void ShelfControl::Awake() {
    if (!rectTransform) {
        rectTransform = &transform();
    }
}

engine::RectTransform& ShelfControl::Rect() {
    return rectTransform ? *rectTransform : transform();
}

void ShelfControl::SetBoard(GameControl& board) {
    board_ = &board;
}

// Needs a row that already exists at `ri`, since the lookup is bounds-checked. Goods are appended,
// so a second call would add to those already listed.
void ShelfControl::Init(int ri, int ci, int cc) {
    GameControl& board = *board_;
    rowIndex = ri;
    columnIndex = ci;
    columnCount = cc;
    engine::RectTransform& rect = Rect();
    gameObject()->SetParent(board.rowItems.at(static_cast<size_t>(ri))->gameObject(), true);
    rect.SetLocalScale({1, 1, 1});
    rect.SetSizeWithCurrentAnchors({static_cast<float>(cc) * kColumnWidth, board.RowHeight()});
    // Measured from the row, hence set after the parent: column 2 gives 2 * 120.5 - 320 = -79.
    rect.SetLocalPosition({static_cast<float>(ci) * kColumnWidth + kFirstColumnX, 0, 0});

    for (int index = 0; index < cc; ++index) {
        ItemControl* good = engine::Instantiate(*board.itemControl, gameObject());
        good->Init(board, index);
        // Unique names give every good a path of its own that a tap can aim at.
        good->gameObject()->SetName("Item" + std::to_string(good->itemUniqueId));
        // Relies on the width and columnCount set above, because ColumnX divides one by the other.
        SetItemPositionX(*good, index);
        if (good->button) {
            engine::Ref<ShelfControl> shelf(this);
            engine::Ref<ItemControl> picked(good);
            good->button->onClick().AddListener(
                engine::Delegate<void()>::Keyed(good, "pick", [shelf, picked] {
                    if (shelf && picked) {
                        shelf->OnItemClicked(*picked);
                    }
                }));
        }
        board.GameItems.emplace_back(good);
        gameItems.emplace_back(good);
    }
    shelfUniqueId = board.NextShelfId();
    gameObject()->SetName("Shelf" + std::to_string(shelfUniqueId));
}

bool ShelfControl::CanPick(const ItemControl& good) const {
    return board_ && board_->CanPick(*this, good);
}

void ShelfControl::OnItemClicked(ItemControl& good) {
    if (board_) {
        board_->Pick(*this, good);
    }
}

bool ShelfControl::Holds(const ItemControl& good) const {
    return std::any_of(gameItems.begin(), gameItems.end(),
                       [&](const engine::Ref<ItemControl>& g) { return g.Get() == &good; });
}

void ShelfControl::Release(const ItemControl& good) {
    auto it = std::find_if(gameItems.begin(), gameItems.end(),
                           [&](const engine::Ref<ItemControl>& g) { return g.Get() == &good; });
    // A good that is not on the list leaves it unchanged.
    if (it != gameItems.end()) {
        gameItems.erase(it);
    }
}

void ShelfControl::SetItemPositionX(ItemControl& good, int index) {
    good.transform().SetLocalPosition({ColumnX(index), 0, 0});
}

float ShelfControl::ColumnX(int index) const {
    float w = rectTransform ? rectTransform->rect().width : transform().rect().width;
    auto cc = static_cast<float>(columnCount);
    auto i = static_cast<float>(index);
    // For two columns and a width of 241, index 0 lands at 241 / 6 * 2, about 80.3, and index 1 at
    // about 160.7.
    return w / (2 * cc + 2) * (2 * i + 2);
}

glm::vec3 ShelfControl::RestingPosition(const ItemControl& good) const {
    return {ColumnX(good.index), good.RestingY(), 0};
}

void ShelfControl::RestoreGameItem(ItemControl& good) {
    good.isRemove = false;
    board_->GameItems.emplace_back(&good);
    // Joins at the end, so list order can differ from column order after a restore; placement goes
    // by the good's index instead.
    gameItems.emplace_back(&good);
    good.gameObject()->SetParent(gameObject(), true);
    SetItemPositionX(good, good.index);
    // Has to follow SetItemPositionX, which resets y to 0.
    good.SetItemPositionY();
}

int ShelfControl::GetActiveCount() const {
    int count = 0;
    for (const auto& good : gameItems) {
        // Empty references and goods flagged as removed stay listed but are not counted.
        if (good && !good->isRemove) {
            ++count;
        }
    }
    return count;
}

void ShelfControl::SlayOutGroup() {
    if (layoutGroup) {
        engine::Object::Destroy(layoutGroup.Get());
    }
}

}  // namespace stockroom
