#include "board/ShelfControl.h"

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/serial/Instantiate.h"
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

void ShelfControl::Init(int ri, int ci, int cc) {
    GameControl& board = *GameControl::I;
    rowIndex = ri;
    columnIndex = ci;
    columnCount = cc;
    engine::RectTransform& rect = Rect();
    gameObject()->SetParent(board.rowItems.at(static_cast<size_t>(ri))->gameObject(), true);
    rect.SetLocalScale({1, 1, 1});
    rect.SetSizeWithCurrentAnchors({static_cast<float>(cc) * kColumnWidth, board.displayLocation});
    rect.SetLocalPosition({static_cast<float>(ci) * kColumnWidth + kFirstColumnX, 0, 0});

    for (int index = 0; index < cc; ++index) {
        ItemControl* good = engine::Instantiate(*board.itemControl, gameObject());
        good->Init(index);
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
    shelfUniqueId = board.shelfUniqueId++;
}

void ShelfControl::OnItemClicked(ItemControl&) {
    // Picking (moving the good into the slot bar) is not part of the board's layout; a tap on a
    // good changes nothing until it is.
}

void ShelfControl::SetItemPositionX(ItemControl& good, int index) {
    float w = Rect().rect().width;
    auto cc = static_cast<float>(columnCount);
    auto i = static_cast<float>(index);
    good.transform().SetLocalPosition({w / (2 * cc + 2) * (2 * i + 2), 0, 0});
}

void ShelfControl::RestoreGameItem(ItemControl& good) {
    GameControl& board = *GameControl::I;
    good.isRemove = false;
    board.GameItems.emplace_back(&good);
    gameItems.emplace_back(&good);
    good.gameObject()->SetParent(gameObject(), true);
    SetItemPositionX(good, good.index);
    good.SetItemPositionY();
}

int ShelfControl::GetActiveCount() const {
    int count = 0;
    for (const auto& good : gameItems) {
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
