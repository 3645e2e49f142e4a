#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

class GameControl;
class ShelfControl;

// One row of the board, six columns wide. Row 0 is the bottom one.
class RowItem : public engine::Behaviour {
    ENGINE_CLASS(RowItem, engine::Behaviour)
public:
    // Seconds a shelf takes to glide into a row.
    static constexpr float kGlide = 0.2f;

    int rowIndex = 0;
    std::vector<engine::Ref<ShelfControl>> shelves;  // in order of arrival
    engine::Ref<engine::RectTransform> thisRect;

    void Awake() override;

    // Takes its place in `board`: row `index`, one row high, overlapping the row below.
    void Init(GameControl& board, int index);
    // The centre of this row when rows did not overlap, with row 0 at the container's bottom.
    float GetHigh() const;
    // Shelves of this row, in list order, that overlap the columns [index, index + size).
    std::vector<ShelfControl*> GetCollideShelf(int index, int size) const;
    bool CanPush(int index, int size) const;
    // Takes the shelf in; a shelf coming from another row glides to its place here.
    void Add(ShelfControl& shelf);
    void Remove(const ShelfControl& shelf);
    int GetShelfCount() const;

private:
    engine::RectTransform& Rect();

    engine::Ref<GameControl> board_;
};

}  // namespace stockroom
