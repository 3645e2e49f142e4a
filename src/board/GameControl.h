#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "board/ActionHistory.h"
#include "board/CardType.h"
#include "board/UIGameConfig.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/util/Random.h"

namespace engine {
class FadeGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace stockroom {

class ItemControl;
class RowItem;
class ShelfControl;

// Row metrics for a screen: the height of one row and how far each row overlaps the one below.
struct RowMetrics {
    float displayLocation = 0;
    float interval = 0;
    int rows = 0;
};

// The board controller: sizes the rows to the screen, lays out a board from the level's
// configuration and owns every list the rest of the board works on.
class GameControl : public engine::Behaviour {
    ENGINE_CLASS(GameControl, engine::Behaviour)
public:
    // The live board controller, set when it wakes and cleared when it is destroyed.
    static engine::Ref<GameControl> I;

    // Templates of a row, a shelf and a good.
    engine::Ref<RowItem> rowItem;
    engine::Ref<ShelfControl> shelfControl;
    engine::Ref<ItemControl> itemControl;
    UIGameConfig Config;
    std::vector<engine::Ref<RowItem>> rowItems;  // index = row number, 0 at the bottom
    engine::Ref<engine::RectTransform> panleContainer;
    std::vector<engine::Ref<ItemControl>> GameItems;  // goods still on shelves, in order of creation
    std::vector<engine::Ref<ItemControl>> trains;     // goods in the slot bar, in bar order
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> box;  // child i marks slot i
    int _containerNumber = 7;
    int _n2[2] = {1, 3};  // level 1: starting columns of odd rows
    int _n[2] = {0, 4};   // level 1: starting columns of even rows
    int _row = 0;
    int _minColumn = 0;
    int _maxColumn = 0;
    int _capacity = 0;
    std::vector<engine::AssetRef<engine::Sprite>> cardSprites;
    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::GameObject> addRowIcon;
    int _level = 0;
    engine::Ref<engine::FadeGroup> _container;
    float displayLocation = 0;
    float interval = 0;
    engine::Ref<engine::GameObject> closeInventory;
    engine::Ref<engine::GameObject> mask;
    engine::Ref<engine::RectTransform> train;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Text> progressBarText;
    float _itemTotal = 0;
    int itemUniqueId = 0;
    int shelfUniqueId = 0;
    std::vector<ActionHistory> ActionHistories;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GetDisplayLocation();
    // The row metrics of a screen `width` × `height` pixels whose safe area starts `safeAreaY`
    // pixels from the bottom.
    static RowMetrics ComputeRowMetrics(float width, float height, float safeAreaY);

    void Refresh();
    void Init();
    RowItem* GenerateRow();
    void FillRow(RowItem& row);
    int GetItemIndex(int num);
    void AddShelf(RowItem& row, ShelfControl& shelf);
    void ContainerHigh(int high);
    void TrainMove();
    // Deals kinds to the goods of a fresh board; on level 1 the first three become the tutorial
    // goods and leave the list.
    void SetCardType(std::vector<engine::Ref<ItemControl>>& cardList);

    // Generation numbers 1..23 to kinds; anything else is Nil.
    static CardType GetCardType(int num);

    // Reorders in place with a fresh clock-seeded generator. The partner of each position is drawn
    // from [0, count - 1), so the last position is never drawn as a partner.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        engine::Random random = engine::Random::FromClock();
        int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = random.RangeInt(0, count - 1);
            if (i != j) {
                std::swap(list[i], list[j]);
            }
        }
        return list;
    }

    // A new shelf from the template, under the row container until it is placed.
    ShelfControl* MakeShelf();
};

}  // namespace stockroom
