/*
 * Brings the board to rest and decides whether the level is over. LoopCheckRow drives it:
 * SettlePlan works out the moves on a plain copy of the rows, ApplyMoves carries them out on the
 * real shelves, then endless levels get new rows, empty rows are switched off and a board without
 * shelves counts as won. Losing comes in separately through Fail, and both outcomes meet in
 * ShowResult, which hands the result window its follow-up actions. RetireShelf and
 * ReleaseRetiredShelves share retiredShelves_ with the undo, so an emptied shelf outlives its row
 * while a pick still names it.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/SettlePlan.h"
#include "board/ShelfControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "services/CommponentSettlementIndex.h"
#include "services/DataControl.h"
#include "services/SoundControl.h"
#include "services/TopAdap.h"

// The board controller's settling after a shelf has emptied: shelves fall and rows close up,
// endless levels top up their rows, and the level is won or lost.

namespace stockroom {

namespace {

constexpr const char* kGuideKey = "IsGuide";

}  // namespace

// How much Pr takes off the bar in one call, less the emptier the bar is. A fill of 0.7 loses
// 0.001 and becomes 0.699, while a fill below 0.2 loses nothing, so Pr never drains the bar
// completely.
float GameControl::State(float p) {
    if (p >= 0.8f) {
        return 0.005f;
    }
    if (p >= 0.6f) {
        return 0.001f;
    }
    if (p >= 0.2f) {
        return 0.0001f;
    }
    return 0;
}

void GameControl::Pr() {
    TopAdap* top = TopAdap::Instance.Get();
    if (top == nullptr || !top->ProgressBar) {
        return;
    }
    engine::Image& bar = *top->ProgressBar;
    // A tween still running on the bar would overwrite the fill set here.
    engine::Tweens::Kill(&bar);
    float f = bar.fillAmount();
    bar.SetFillAmount(f - State(f));
    if (top->ProgressBarText) {
        top->ProgressBarText->SetText(Percent(bar.fillAmount()));
    }
}

// Goes by the shelves and not by the active flag, so the count is right before HideEmptyRows has
// run, as InfiniteRow needs it.
int GameControl::GetActiveRowCount() const {
    return static_cast<int>(
        std::count_if(rowItems.begin(), rowItems.end(),
                      [](const engine::Ref<RowItem>& row) { return row && row->GetShelfCount() > 0; }));
}

BoardRows GameControl::Rows() const {
    BoardRows rows;
    rows.reserve(rowItems.size());
    for (const auto& row : rowItems) {
        // A null row still gets an empty list, so an index in the result is the same index in
        // rowItems. The moves of the plans rely on that.
        auto& spans = rows.emplace_back();
        if (!row) {
            continue;
        }
        for (const auto& shelf : row->shelves) {
            if (shelf) {
                spans.push_back({shelf->shelfUniqueId, shelf->columnIndex, shelf->columnCount});
            }
        }
    }
    return rows;
}

// Looks only at shelves standing in a row; a retired shelf is not found.
ShelfControl* GameControl::FindShelf(int id) const {
    for (const auto& row : rowItems) {
        if (!row) {
            continue;
        }
        for (const auto& shelf : row->shelves) {
            if (shelf && shelf->shelfUniqueId == id) {
                return shelf.Get();
            }
        }
    }
    return nullptr;
}

// Carries out planned moves in their given order. A shelf may occur several times, each move
// starting from the row where the one before left it, so the order must not change.
void GameControl::ApplyMoves(const std::vector<ShelfMove>& moves) {
    if (moves.empty()) {
        return;
    }
    // The shelves are looked up once before anything moves; the moves only change the row a shelf
    // stands in, so the pointers stay good throughout.
    std::unordered_map<int, ShelfControl*> shelves;
    for (const auto& row : rowItems) {
        for (const auto& shelf : row->shelves) {
            if (shelf) {
                shelves[shelf->shelfUniqueId] = shelf.Get();
            }
        }
    }
    for (const ShelfMove& move : moves) {
        auto it = shelves.find(move.id);
        if (it == shelves.end()) {
            continue;
        }
        // A negative `from` means the shelf stands in no row yet.
        if (move.from >= 0) {
            rowItems.at(static_cast<size_t>(move.from))->Remove(*it->second);
        }
        rowItems.at(static_cast<size_t>(move.to))->Add(*it->second);
    }
}

bool GameControl::CheckRow(int rowIndex) {
    SettlePlan plan(Rows());
    bool changed = plan.CheckRow(rowIndex);
    ApplyMoves(plan.moves());
    return changed;
}

void GameControl::RemoveRow(int rowIndex) {
    SettlePlan plan(Rows());
    plan.RemoveRow(rowIndex);
    ApplyMoves(plan.moves());
}

// Row 0 is the lowest, so a shelf there has nowhere to fall and the call does nothing.
void GameControl::MoveShelfDown(int rowIndex, ShelfControl& shelf) {
    if (rowIndex <= 0 || rowIndex >= static_cast<int>(rowItems.size())) {
        return;
    }
    rowItems[static_cast<size_t>(rowIndex)]->Remove(shelf);
    rowItems[static_cast<size_t>(rowIndex) - 1]->Add(shelf);
}

// Once out of its row, the shelf is no longer seen by Rows or GetActiveRowCount, so the others can
// fall into its place. Its rowIndex is left as it was on purpose: RestoreShelf reads it as the row
// to come back to.
void GameControl::RetireShelf(ShelfControl& shelf) {
    if (shelf.rowIndex >= 0 && shelf.rowIndex < static_cast<int>(rowItems.size())) {
        rowItems[static_cast<size_t>(shelf.rowIndex)]->Remove(shelf);
    }
    shelf.gameObject()->SetActive(false);
    retiredShelves_.emplace_back(&shelf);
}

void GameControl::ReleaseRetiredShelves() {
    // Only the undo brings a shelf back, and only for a pick it still remembers; a shelf no pick
    // names can never come back, and an endless board empties shelves without end.
    std::erase_if(retiredShelves_, [&](const engine::Ref<ShelfControl>& shelf) {
        // An active shelf was brought back by the undo and stands on the board again, so it only
        // leaves this list and is not destroyed.
        if (!shelf || shelf->gameObject()->activeSelf()) {
            return true;
        }
        bool remembered = std::any_of(ActionHistories.begin(), ActionHistories.end(),
                                      [&](const ActionHistory& h) { return h.ShelfControl == shelf; });
        if (remembered) {
            return false;
        }
        engine::Object::Destroy(shelf->gameObject());
        return true;
    });
}

// The order of the steps matters. InfiniteRow counts the rows left after the moves, HideEmptyRows
// must not switch off rows about to be filled, and CheckSettle comes after the top-up so that a
// refilled endless board is not taken for a won one.
void GameControl::LoopCheckRow() {
    SettlePlan plan(Rows());
    plan.Settle();
    ApplyMoves(plan.moves());
    InfiniteRow();
    HideEmptyRows();
    CheckSettle();
    ReleaseRetiredShelves();
}

void GameControl::HideEmptyRows() {
    for (const auto& row : rowItems) {
        if (row && row->GetShelfCount() == 0 && row->gameObject()->activeSelf()) {
            // RowItem::Add switches the row on again when a shelf enters it.
            row->gameObject()->SetActive(false);
        }
    }
}

// Brings an endless board back to `_row` filled rows. With `_row` 8 and 6 rows still holding
// shelves, it fills rows 6 and 7. This takes index `active` for the first empty row, which holds
// while the shelves are packed from the bottom.
void GameControl::InfiniteRow() {
    if (_level < kEndlessLevel) {
        return;
    }
    int active = GetActiveRowCount();
    engine::Log::Info("InfiniteRow " + std::to_string(active));
    if (_row - active <= 0) {
        return;
    }
    // Goods from this position on are the ones FillRow appends below, and only they get new kinds.
    size_t start = GameItems.size();
    engine::Log::Info("InfiniteRow rowItems.Count " + std::to_string(rowCount_) + " needAddRowCount " +
                      std::to_string(_row - active));
    for (int i = active; i < _row; ++i) {
        // Every top-up adds an empty row on top that nothing fills, so the board counts it without
        // making it; a shelf pushed up that far makes it then.
        engine::Log::Info("GenerateRow rowIndex " + std::to_string(rowCount_));
        ++rowCount_;
        FillRow(RowAt(i));
    }
    std::vector<engine::Ref<ItemControl>> added(GameItems.begin() + static_cast<std::ptrdiff_t>(start),
                                                GameItems.end());
    Unlimited(added);
}

void GameControl::Unlimited(const std::vector<engine::Ref<ItemControl>>& cardList) {
    for (const auto& good : cardList) {
        if (!good) {
            continue;
        }
        int num = BoardRandom().RangeInt(1, Config.ElementNumber);
        // The second roll may replace the kind drawn above. That first draw is made either way, so
        // it uses up a number of the random stream even when its result is discarded.
        if (BoardRandom().RangeInt(0, 100) > kEndlessSpecialAbove) {
            num = BoardRandom().RangeInt(21, 23);
        }
        good->cardType = GetCardType(num);
        good->SetCardType();
    }
}

void GameControl::CheckSettle() {
    if (GetActiveRowCount() > 0) {
        return;
    }
    engine::Log::Info(kWinLog);
    DataControl::SetLevel();
    if (!DataControl::GetIsGuide()) {
        engine::PlayerPrefs::SetInt(kGuideKey, 1);
    }
    // The container is made invisible before Refresh, so the next board stays hidden until
    // ResultAction sets the alpha back to 1. A fade still running would undo that, hence the Kill.
    if (_container) {
        engine::Tweens::Kill(_container.Get());
        _container->SetAlpha(0);
    }
    Refresh();
    if (SoundControl::instance) {
        SoundControl::instance->PlayWin();
    }
    ShowResult(true);
}

void GameControl::Fail() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayFail();
    }
    // If the bar has room by now, the level goes on and no result window opens.
    if (BarHasRoom()) {
        return;
    }
    ShowResult(false);
}

void GameControl::ShowResult(bool won) {
    auto data = std::make_shared<CommponentSettlementIndex>();
    data->IsWin = won;
    // The window may call the actions long after this method returns, so they hold the board by a
    // Ref and check it first.
    engine::Ref<GameControl> self(this);
    std::function<void()> ifNotShown;
    if (won) {
        data->ResultAction = [self] {
            if (self && self->_container) {
                self->_container->SetAlpha(1);
            }
        };
        // Without the result window the next board would stay hidden.
        ifNotShown = data->ResultAction;
    } else {
        data->ResultAction = [self] {
            if (self) {
                self->Refresh();
            }
        };
        // Reviving takes one pick back, so at most one place of the bar comes free and the board
        // itself stays as it is.
        data->ResurrectionAction = [self] {
            if (self) {
                self->RestoreProps();
            }
        };
    }
    // After a loss ifNotShown is empty, as the board was not hidden and needs nothing to bring it
    // back.
    ShowWindow(kResultWindow, std::move(data), std::move(ifNotShown)).Forget();
}

void GameControl::Test() {
    if (mask) {
        mask->SetActive(false);
    }
}

}  // namespace stockroom
