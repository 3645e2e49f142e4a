#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace engine {
class HorizontalLayoutGroup;
}

namespace stockroom {

class GameControl;
class ItemControl;

// A shelf: a run of neighbouring columns in one row, one good per column. It covers the columns
// [columnIndex, columnIndex + columnCount).
class ShelfControl : public engine::Behaviour {
    ENGINE_CLASS(ShelfControl, engine::Behaviour)
public:
    // Width of one column and where column 0 starts, relative to the row's origin.
    static constexpr float kColumnWidth = 120.5f;
    static constexpr float kFirstColumnX = -320.0f;

    int rowIndex = 0;
    int columnIndex = 0;
    int columnCount = 0;
    std::vector<engine::Ref<ItemControl>> gameItems;  // goods still on it
    engine::Ref<engine::HorizontalLayoutGroup> layoutGroup;
    engine::Ref<engine::RectTransform> rectTransform;
    int shelfUniqueId = 0;

    void Awake() override;

    // The board the shelf belongs to, handed in by the board when it makes the shelf.
    void SetBoard(GameControl& board);
    GameControl* board() const { return board_.Get(); }

    // Places the shelf in row `ri` at column `ci`, `cc` columns wide, and fills it with goods.
    void Init(int ri, int ci, int cc);
    // Spreads the goods evenly: good i sits at (i + 1) / (columnCount + 1) of the width.
    void SetItemPositionX(ItemControl& good, int index);
    // Where a good of this shelf stands when it rests in its own column.
    glm::vec3 RestingPosition(const ItemControl& good) const;
    // Puts a good back from the bar, at once.
    void RestoreGameItem(ItemControl& good);
    int GetActiveCount() const;
    void SlayOutGroup();

    // The pick handler every good's button calls; the board runs the pick (GameControl::Pick).
    void OnItemClicked(ItemControl& good);
    // Whether the pick handler would take this good now (GameControl::CanPick).
    bool CanPick(const ItemControl& good) const;
    // Takes the good off this shelf's list; it stays where it is until the bar step moves it.
    void Release(const ItemControl& good);
    bool Holds(const ItemControl& good) const;

private:
    engine::RectTransform& Rect();
    float ColumnX(int index) const;

    engine::Ref<GameControl> board_;
};

}  // namespace stockroom
