/*
 * Takes a good from its shelf into the slot bar and resolves the bar afterwards. A pick updates
 * the shelf, the goods lists and the undo history at once, then queues a timeline on the board:
 * sort and glide first, and after a delay the search for a triple. That search bursts the triple
 * and closes the gap, or ends the level when the bar is full. The count of pending match steps
 * ties quick picks together, so the input mask lifts only with the last of them.
 */
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "board/GameControl.h"
#include "board/Gd.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "board/SlotBar.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "engine/util/Log.h"
#include "panels/UIFrame.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"
#include "services/GoldControl.h"
#include "services/SoundControl.h"
#include "services/TopAdap.h"

// The board controller's pick: a good from its shelf into the slot bar, the bar step and the
// match step.

namespace stockroom {

bool GameControl::CanPick(const ShelfControl& shelf, const ItemControl& good) const {
    // With seven slots, a pick is possible while the bar holds at most six goods.
    if (good.isRemove || !BarHasRoom()) {
        return false;
    }
    // A shelf of the board a restart has just replaced stays on screen until the end of the
    // frame; a second tap in that frame must not pick from it into the new board.
    int r = shelf.rowIndex;
    // The index is range-checked before use, and the row must then hold this very shelf by
    // address, since a shelf of the old board can carry an index that is also valid on the new
    // one.
    const RowItem* row =
        r >= 0 && r < static_cast<int>(rowItems.size()) ? rowItems[static_cast<size_t>(r)].Get() : nullptr;
    if (row == nullptr ||
        std::none_of(row->shelves.begin(), row->shelves.end(),
                     [&](const engine::Ref<ShelfControl>& s) { return s.Get() == &shelf; })) {
        return false;
    }
    return shelf.Holds(good);
}

void GameControl::Pick(ShelfControl& shelf, ItemControl& good) {
    // A full bar has ended the level; a good already picked has left its shelf.
    if (!CanPick(shelf, good)) {
        return;
    }
    if (SoundControl::instance) {
        SoundControl::instance->PlayClick();
    }
    shelf.Release(good);
    CardState(good);
    // The undo entry is written before an emptied shelf is retired, because a retired shelf is
    // kept only as long as an entry names it.
    ActionHistories.push_back({&shelf, &good});
    if (good.button) {
        good.button->SetInteractable(false);
    }
    if (shelf.GetActiveCount() <= 0) {
        RetireShelf(shelf);
        LoopCheckRow();
    }
}

void GameControl::CardState(ItemControl& card) {
    if (mask) {
        mask->SetActive(true);
    }
    if (!DataControl::GetIsGuide() && _level == 1 && Gd::Instance) {
        Gd::Instance->NextStep();
    }
    // The good may be absent from the list: level 1's tutorial goods leave it when the board is
    // dealt.
    auto onShelves = std::find_if(GameItems.begin(), GameItems.end(),
                                  [&](const engine::Ref<ItemControl>& g) { return g.Get() == &card; });
    if (onShelves != GameItems.end()) {
        GameItems.erase(onShelves);
    }
    trains.emplace_back(&card);

    // The kind is copied now, so the reward follows what was picked even if the good has changed
    // or gone when the match step runs.
    CardType picked = card.cardType;
    ++pendingMatchSteps_;
    engine::Ref<GameControl> self(this);
    ScheduleBarStep().AppendCallback([self, picked] {
        if (self) {
            self->MatchStep(picked);
        }
    });
}

engine::Sequence GameControl::ScheduleBarStep() {
    engine::Ref<GameControl> self(this);
    // The board is the sequence's target, which is what lets KillPickSequences cancel every
    // waiting step. Callers append their own step after the delay; kMatchDelay equals kBarGlide,
    // so the goods have had time to reach their slots by then.
    engine::Sequence sequence = engine::Tweens::NewSequence();
    sequence
        .AppendCallback([self] {
            if (self) {
                self->BarStep();
            }
        })
        .AppendInterval(kMatchDelay)
        .SetTarget(this);
    return sequence;
}

bool GameControl::BarHasRoom() const {
    return static_cast<int>(trains.size()) < _containerNumber;
}

void GameControl::KillPickSequences() {
    engine::Tweens::Kill(this);
    // Cancelled match steps will never count themselves down, so the counter is cleared with them;
    // otherwise the next board's mask would never lift.
    pendingMatchSteps_ = 0;
}

void GameControl::BarStep() {
    SlotBar::Sort(trains, [](const engine::Ref<ItemControl>& g) { return g ? g->cardType : CardType::Nil; });
    GlideToSlots(kBarGlide);
}

void GameControl::GlideToSlots(float duration) {
    if (!container || !box || box->gameObject()->childCount() == 0) {
        return;
    }
    // Not zero after the check above, so slots - 1 cannot wrap around. Goods beyond the last
    // marker share it: with seven markers, index 7 aims at marker 6.
    size_t slots = box->gameObject()->childCount();
    for (size_t i = 0; i < trains.size(); ++i) {
        ItemControl* good = trains[i].Get();
        if (good == nullptr) {
            continue;
        }
        engine::RectTransform& t = good->transform();
        t.gameObject()->SetParent(container->gameObject(), true);
        // The slot bar slides in with every new board, so the slot is aimed at in the bar's own
        // space, where it stands still; a glide still running from before gives way to this one.
        engine::RectTransform& slot = box->gameObject()->GetChild(std::min(i, slots - 1))->transform();
        glm::vec3 end = container->InverseTransformPoint(slot.position());
        engine::Tweens::Kill(&t);
        engine::Tweens::LocalMove(t, end, duration);
    }
}

void GameControl::MatchStep(CardType picked) {
    if (pendingMatchSteps_ > 0) {
        --pendingMatchSteps_;
    }
    // After two quick picks the count goes from 2 to 1 and the mask stays; the second step brings
    // it to 0 and lifts it.
    if (pendingMatchSteps_ == 0 && mask) {
        mask->SetActive(false);
    }
    std::vector<CardType> kinds;
    kinds.reserve(trains.size());
    for (const auto& good : trains) {
        kinds.push_back(good ? good->cardType : CardType::Nil);
    }
    int start = SlotBar::FindTriple(kinds);
    if (start < 0) {
        // Fullness counts only when no triple was found, so a seventh good that completes one does
        // not end the level.
        if (!BarHasRoom()) {
            Fail();
        }
        return;
    }

    // GameItems already shrank at the pick, but the bar on screen moves only here, when a triple
    // bursts.
    if (_level < kEndlessLevel) {
        ProgressBarState();
    } else {
        Pr();
    }
    if (SoundControl::instance) {
        SoundControl::instance->PlayEliminate();
    }
    auto first = trains.begin() + start;
    for (auto it = first; it != first + SlotBar::kRunLength; ++it) {
        ItemControl& good = **it;
        good.isRemove = true;
        good.PlayAnimation();
        // A burst good must not be undone, so its entry goes.
        auto entry =
            std::find_if(ActionHistories.begin(), ActionHistories.end(), [&](const ActionHistory& h) {
                return h.ItemControl && h.ItemControl->itemUniqueId == good.itemUniqueId;
            });
        if (entry != ActionHistories.end()) {
            ActionHistories.erase(entry);
        }
    }
    trains.erase(first, first + SlotBar::kRunLength);
    // Runs after the entries are erased, as those may have been the last to name a retired shelf.
    ReleaseRetiredShelves();
    DataControl::SetEliminationNumber();
    // The burst goods have left the list, so each remaining good's index is already its new slot.
    GlideToSlots(kCloseUp);

    if (auto reward = RewardFor(picked)) {
        ShowWindow(kRewardWindow, std::move(reward), nullptr).Forget();
    }
}

std::shared_ptr<CommponentCoinAwardData> GameControl::RewardFor(CardType picked) {
    auto reward = std::make_shared<CommponentCoinAwardData>();
    if (picked == kGiftCardKind) {
        reward->CurrencyType = CommponentCoinAwardData::GiftCard;
        reward->Number = 1;
        reward->Multiple = 1;
        reward->NotReceived = false;
        return reward;
    }
    if (picked == kCashKind) {
        reward->CurrencyType = CommponentCoinAwardData::Cash;
        // The upper bound is exclusive: 10 to 15.
        reward->Number = engine::RandomStreams::Get(kCashStream).RangeInt(kCashMin, kCashMaxExclusive);
        reward->Multiple = kCashMultiple;
        reward->NotReceived = true;
        engine::Ref<GoldControl> gold = GoldControl::Instance;
        reward->ResultAction = [gold] {
            if (gold) {
                gold->Hide();
            }
        };
        return reward;
    }
    return nullptr;
}

void GameControl::ResetProgress() {
    // The share is now 1, or 0 on an empty board.
    _itemTotal = static_cast<float>(GameItems.size());
    ProgressBarState();
}

void GameControl::ProgressBarState() {
    // For example, 90 goods left of 120 fill 0.75 of the bar; a total of zero gives 0 instead of a
    // division by zero.
    float p = _itemTotal > 0 ? static_cast<float>(GameItems.size()) / _itemTotal : 0.0f;
    TopAdap* top = TopAdap::Instance.Get();
    if (top == nullptr) {
        return;
    }
    if (top->ProgressBar) {
        engine::Tweens::Kill(top->ProgressBar.Get());
        engine::UiTweens::FillAmount(*top->ProgressBar, p, kProgressTween);
    }
    if (top->ProgressBarText) {
        top->ProgressBarText->SetText(Percent(p));
    }
}

engine::Task<> GameControl::ShowWindow(std::string className, PanelData data,
                                       std::function<void()> ifNotShown) {
    engine::Ref<UIBase> shown;
    try {
        shown = co_await UIFrame::Show(className, std::move(data));
    } catch (const std::exception& e) {
        engine::Log::Error("cannot show the panel " + className + ": " + e.what());
    }
    // An exception and an empty result both leave the reference empty, so the fallback runs once
    // for either.
    if (!shown && ifNotShown) {
        ifNotShown();
    }
}

std::string GameControl::Percent(float share) {
    return GoldControl::FormatF2(static_cast<double>(share) * 100) + "%";
}

}  // namespace stockroom
