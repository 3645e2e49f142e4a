/*
 * Takes back the latest pick, deals the kinds of the goods anew and widens the slot bar. The undo
 * pops an entry of ActionHistories, puts a switched-off shelf back among the rows with the help of
 * PushUpPlan, then moves the good from `trains` to its shelf. The shuffle has two halves that do
 * not wait for each other: the goods glide to `target` and back, while RandomCardType deals the
 * kinds from the effect's callback, or at once when there is no effect. Undo entries are dropped
 * before ReleaseRetiredShelves runs, because a retired shelf is kept only while an entry names it.
 */
#include <algorithm>
#include <vector>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/PushUpPlan.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "board/SlotBar.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/util/Log.h"
#include "panels/UIFrame.h"
#include "services/EventControl.h"
#include "services/RewardEffects.h"

// The board controller's props: undo (also the revive), shuffle and the extra slot.

namespace stockroom {

void GameControl::RestoreProps() {
    if (ActionHistories.empty()) {
        UIFrame::AppendToast(kNothingToUndoToast);
        return;
    }
    ActionHistory last = ActionHistories.back();
    // The entry is used up even when its shelf or good turns out to be gone, so the next undo
    // reaches the pick before it.
    ActionHistories.pop_back();
    ShelfControl* shelf = last.ShelfControl.Get();
    ItemControl* good = last.ItemControl.Get();
    if (shelf == nullptr || good == nullptr) {
        UIFrame::AppendToast(kNothingToUndoToast);
        ReleaseRetiredShelves();
        return;
    }
    if (good->button) {
        good->button->SetInteractable(true);
    }
    if (RewardEffects::Instance) {
        RewardEffects::Instance->PlayCqAnimation(good->transform().position(), [] {});
    }
    UIFrame::TriggerMessage(EventControl::PropsRefresh);
    // An inactive shelf is one that RetireShelf took out of its row, so it goes back among the
    // rows before the good returns to it.
    if (!shelf->gameObject()->activeSelf()) {
        RestoreShelf(*shelf);
    }
    // A glide into the bar may still be running; the good is back on its shelf at once.
    engine::Tweens::Kill(&good->transform());
    shelf->RestoreGameItem(*good);
    int id = good->itemUniqueId;
    auto inBar = std::find_if(trains.begin(), trains.end(),
                              [&](const engine::Ref<ItemControl>& g) { return g && g->itemUniqueId == id; });
    if (inBar != trains.end()) {
        trains.erase(inBar);
    }
    // The restored shelf is active again, so this call drops it from retiredShelves_ without
    // destroying it.
    ReleaseRetiredShelves();
    ScheduleBarStep();
}

void GameControl::RestoreShelf(ShelfControl& shelf) {
    shelf.gameObject()->SetActive(true);
    int row = shelf.rowIndex;
    PushUpPlan plan(Rows(), {shelf.shelfUniqueId, shelf.columnIndex, shelf.columnCount}, row);
    if (plan.pushed()) {
        engine::Log::Info("向上偏移");
        shelf.rowIndex = row - 1;
        engine::Log::Info("result " + std::to_string(plan.movedCount()));
    }
    // The top row's shelves go up into a row the board may not have made yet.
    if (plan.rowsNeeded() > 0) {
        // rowsNeeded() is a count while RowAt takes an index: a need of 6 rows asks for row 5,
        // which the at() calls below then find.
        RowAt(plan.rowsNeeded() - 1);
    }
    // The plan lists the highest shelves first, so each one leaves its row before the shelf below
    // comes up into it.
    for (const ShelfMove& move : plan.moves()) {
        // A negative `from` marks the returning shelf, which stands in no row and has nothing to
        // be removed from.
        if (move.from < 0) {
            rowItems.at(static_cast<size_t>(move.to))->Add(shelf);
            continue;
        }
        if (ShelfControl* other = FindShelf(move.id)) {
            rowItems.at(static_cast<size_t>(move.from))->Remove(*other);
            rowItems.at(static_cast<size_t>(move.to))->Add(*other);
        }
    }
}

void GameControl::RandomProps() {
    for (const auto& ref : GameItems) {
        ItemControl* good = ref.Get();
        if (good == nullptr || !target) {
            continue;
        }
        engine::RectTransform& t = good->transform();
        engine::Ref<ItemControl> moving(good);
        // A glide still running on the good would pull against the new one.
        engine::Tweens::Kill(&t);
        engine::Tweens::Move(t, target->position(), kShuffleLeg).OnComplete([moving] {
            // Back to its column on its shelf, wherever the shelf has fallen to meanwhile.
            engine::GameObject* parent = moving ? moving->gameObject()->parent() : nullptr;
            ShelfControl* shelf = parent != nullptr ? parent->GetComponent<ShelfControl>() : nullptr;
            if (shelf != nullptr) {
                engine::Tweens::LocalMove(moving->transform(), shelf->RestingPosition(*moving), kShuffleLeg);
            }
        });
    }
    engine::Ref<GameControl> self(this);
    // The effect may call back later; if boardSerial_ has changed by then, the deal is dropped
    // instead of touching other goods.
    int serial = boardSerial_;
    auto deal = [self, serial] {
        if (self && self->boardSerial_ == serial) {
            self->RandomCardType();
        }
    };
    if (RewardEffects::Instance) {
        RewardEffects::Instance->PlayXpAnimation(deal);
    } else {
        deal();
    }
}

// Deals by drawing from a pool without putting back, so the number of goods of each kind stays the
// same and triples stay complete. From the pool {A, A, B}, a pick of 2 hands out B and leaves {A,
// A} for the next goods.
void GameControl::RandomCardType() {
    engine::Random& random = engine::RandomStreams::Get(kShuffleStream);
    Shuffle(GameItems, random);
    std::vector<CardType> kinds;
    kinds.reserve(GameItems.size());
    for (const auto& good : GameItems) {
        // Each entry of GameItems puts one kind into the pool, so the loop below, which draws once
        // per entry, never finds it empty.
        kinds.push_back(good ? good->cardType : CardType::Nil);
    }
    for (const auto& good : GameItems) {
        int pick = random.RangeInt(0, static_cast<int>(kinds.size()));
        CardType kind = kinds[static_cast<size_t>(pick)];
        kinds.erase(kinds.begin() + pick);
        if (good) {
            good->cardType = kind;
            good->SetCardType();
        }
    }
}

void GameControl::Open() {
    // The slot count is assigned, not added to, so a second call does not widen the bar further.
    _containerNumber = SlotBar::kSlotsWithExtra;
    if (addRowIcon && addRowIcon->childCount() > 0) {
        addRowIcon->GetChild(0)->SetActive(false);
    }
}

void GameControl::OnClickAddInventory() {
    if (closeInventory) {
        closeInventory->SetActive(true);
    }
}

void GameControl::ClearProps() {
    if (container) {
        for (size_t i = 0; i < container->gameObject()->childCount(); ++i) {
            engine::Object::Destroy(container->gameObject()->GetChild(i));
        }
    }
    trains.clear();
    // Every undo entry names a good of the bar, and those are gone.
    ActionHistories.clear();
    // This has to follow the clearing above: with no entry left, the shelves still switched off
    // are destroyed.
    ReleaseRetiredShelves();
}

bool GameControl::IsGuideGood(const ItemControl& good) const {
    return std::find(guideGoods_.begin(), guideGoods_.end(), good.itemUniqueId) != guideGoods_.end();
}

}  // namespace stockroom
