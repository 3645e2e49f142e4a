#pragma once

#include "board/CardType.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace engine {
class Button;
class Image;
class SkeletonAnimation;
class TrackEntry;
}  // namespace engine

namespace stockroom {

class GameControl;

// One good on a shelf, later in the slot bar.
class ItemControl : public engine::Behaviour {
    ENGINE_CLASS(ItemControl, engine::Behaviour)
public:
    engine::Ref<engine::Button> button;  // the tap target
    int index = 0;                       // its column within the shelf
    bool isRemove = false;               // its triple is being eliminated
    CardType cardType = CardType::Nil;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> icon;
    int itemUniqueId = 0;
    engine::Ref<engine::SkeletonAnimation> skeleton;  // the elimination burst

    // A good of `board`, in column `i` of its shelf.
    void Init(GameControl& board, int i);
    // Loads the picture of `cardType` into both images, then stands the good on its row. Nobody
    // waits for it; until the pictures arrive the good shows what its template shows.
    void SetCardType();
    void SetItemPositionY();
    // Where the good stands on its row: on the row's bottom, 11 units up.
    float RestingY() const;
    // The burst of an eliminated good: the skeleton plays "boom" once in place of the picture.
    void PlayAnimation();
    // The burst is over: the good leaves the board.
    void Hide(engine::TrackEntry& entry);

    static constexpr const char* kBurstAnimation = "boom";
    static std::string PictureAddress(CardType kind);

private:
    static engine::Task<> LoadPicture(engine::Ref<ItemControl> self);

    engine::Ref<GameControl> board_;
};

}  // namespace stockroom
