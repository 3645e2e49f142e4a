/*
 * Gives a good its identity and picture and plays its end. SetCardType starts a load that nobody
 * awaits, so the coroutine holds the good by a Ref and checks it again after each wait. The
 * pictures change the good's size, which is why its height on the row is worked out last.
 * PlayAnimation leads to Hide, which destroys the object, either when the animation completes or
 * at once if none could start.
 */
#include "board/ItemControl.h"

#include <memory>
#include <string>

#include "board/GameControl.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrackEntry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "services/AddressableManager.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(ItemControl, "stockroom.ItemControl") {
    c.Field("button", &ItemControl::button, engine::Required);
    c.Field("index", &ItemControl::index);
    c.Field("isRemove", &ItemControl::isRemove);
    c.Field("cardType", &ItemControl::cardType);
    c.Field("image", &ItemControl::image);
    c.Field("icon", &ItemControl::icon, engine::Required);
    c.Field("itemUniqueId", &ItemControl::itemUniqueId);
    c.Field("skeleton", &ItemControl::skeleton, engine::Required);
}

std::string ItemControl::PictureAddress(CardType kind) {
    // The number of the kind is part of the file name: kind 21 loads "Games101/tb_21.png".
    // Renumbering CardType would therefore change the pictures.
    return "Games101/tb_" + std::to_string(static_cast<int>(kind)) + ".png";
}

// Has to run before RestingY is used, which reads the row height through board_.
void ItemControl::Init(GameControl& board, int i) {
    board_ = &board;
    index = i;
    itemUniqueId = board.NextItemId();
}

void ItemControl::SetCardType() {
    if (!image) {
        return;
    }
    LoadPicture(this).Forget();
}

engine::Task<> ItemControl::LoadPicture(engine::Ref<ItemControl> self) {
    // The address is fixed before the first wait, so both images ask for the same picture even if
    // cardType changes meanwhile.
    std::string address = PictureAddress(self->cardType);
    std::shared_ptr<engine::Sprite> picture = co_await AddressableManager::LoadData<engine::Sprite>(address);
    // The board may have been rebuilt while the picture was on its way.
    if (!self || !self->image) {
        co_return;
    }
    self->image->SetSprite(picture);
    self->image->SetNativeSize();
    std::shared_ptr<engine::Sprite> again = co_await AddressableManager::LoadData<engine::Sprite>(address);
    if (!self) {
        co_return;
    }
    if (self->icon) {
        self->icon->SetSprite(again);
        self->icon->SetNativeSize();
    }
    self->SetItemPositionY();
}

void ItemControl::PlayAnimation() {
    if (icon) {
        icon->gameObject()->SetActive(false);
    }
    std::shared_ptr<engine::TrackEntry> entry;
    if (skeleton) {
        skeleton->gameObject()->SetActive(true);
        entry = skeleton->SetAnimation(0, kBurstAnimation, false);
    }
    // Without an entry no completion would ever be reported and the good would stay, so it is
    // hidden right away. Hide does not read its argument, so an empty entry will do.
    if (!entry) {
        engine::TrackEntry none;
        Hide(none);
        return;
    }
    engine::Ref<ItemControl> self(this);
    entry->AddCompleteListener([self](engine::TrackEntry& done) {
        if (self) {
            self->Hide(done);
        }
    });
}

void ItemControl::Hide(engine::TrackEntry&) {
    gameObject()->SetActive(false);
    if (skeleton) {
        skeleton->gameObject()->SetActive(false);
    }
    // An endless level bursts goods without end; a finished one is in no list and is not kept.
    engine::Object::Destroy(gameObject());
}

float ItemControl::RestingY() const {
    // Heights are measured from the middle, for a good and a row with centred pivots. A good 100
    // high in a row 160 high gets 50 - 80 + 11 = -19, so its lower edge is at -69, 11 above the
    // row's edge at -80.
    return transform().rect().height * 0.5f - board_->RowHeight() * 0.5f + 11;
}

void ItemControl::SetItemPositionY() {
    engine::RectTransform& rect = transform();
    glm::vec3 p = rect.localPosition();
    rect.SetLocalPosition({p.x, RestingY(), 0});
}

}  // namespace stockroom
