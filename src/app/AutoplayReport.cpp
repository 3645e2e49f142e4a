/*
 * Follows an autoplay frame by frame and writes what changed as lines of JSON. Each AfterFrame
 * compares the player's totals, the stored balances and the windows on screen with what was last
 * seen, and adds the differences to the board in play. A new board closes the line of the one
 * before it, and Finish closes the last. Within a frame, differences are added before the boards
 * are swapped, and the player's totals are remembered last. After a failed write the counting goes
 * on but nothing more is written.
 */
#include "app/AutoplayReport.h"

#include <cmath>
#include <stdexcept>

#include "ads/Sdks.h"
#include "ads/TestAdNetwork.h"
#include "board/GameControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"
#include "panels/UIFrame.h"
#include "screens/CoinAward.h"
#include "services/DataControl.h"

namespace app {
namespace {

// Game seconds to the millisecond: finer would only be float noise in the report.
double Rounded(double seconds) {
    return std::round(seconds * 1000) / 1000;
}

// Compares which control block each pointer shares, not the object's address. This still works
// once a record has expired, so a new record placed at the old address is not mistaken for it.
bool SameRecord(const std::weak_ptr<stockroom::CommponentCoinAwardData>& a,
                const std::weak_ptr<stockroom::CommponentCoinAwardData>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// The player and the world are kept by reference and must outlive the report. The store is read
// before the first frame is watched, as the base for later differences.
AutoplayReport::AutoplayReport(const std::string& path, const Autoplayer& player, const engine::World& world,
                               uint64_t seed, double mistakeRate)
    : out_(path, std::ios::trunc), path_(path), player_(player), world_(world), store_(ReadStore()) {
    if (!out_) {
        throw std::runtime_error("cannot write the autoplay report " + path);
    }
    nlohmann::ordered_json start = {{"event", "start"}, {"seed", seed}, {"mistakeRate", mistakeRate}};
    start["coins"] = store_.coins;
    start["cash"] = store_.cash;
    start["cards"] = store_.cards;
    Write(start);
}

AutoplayReport::Store AutoplayReport::ReadStore() {
    using stockroom::DataControl;
    // Filled by position, so the order must follow the fields of Store: cash comes from
    // GetGoldNumber, undos from GetWithdrawPropsNumber and shuffles from GetRandomPropsNumber.
    return {DataControl::GetCoinsNumber(), DataControl::GetGoldNumber(), DataControl::GetTxCardNumber(),
            DataControl::GetWithdrawPropsNumber(), DataControl::GetRandomPropsNumber()};
}

double AutoplayReport::Now() const {
    return Rounded(world_.unscaledTime());
}

void AutoplayReport::AfterFrame() {
    if (finished_) {
        return;
    }
    const Autoplayer::Stats& now = player_.stats();
    // Points into board_, so it must not be used once the board is closed or replaced below.
    Board* board = board_ ? &*board_ : nullptr;
    if (board != nullptr) {
        // A win lays out the next board in the same frame, so what the player counted belongs
        // to the board that was in play before the new one is opened.
        board->picks += now.picks - seen_.picks;
        board->wins += now.wins - seen_.wins;
        board->revives += now.revives - seen_.revives;
        if (now.losses > seen_.losses) {
            board->losses += now.losses - seen_.losses;
            // Set at the first loss only, after this frame's picks were added. A board lost at
            // pick 40, revived and lost again at 55 keeps 40.
            if (!board->picksToFull) {
                board->picksToFull = board->picks;
            }
        }
    }
    WatchWindowsAndAds(board);
    WatchStore(board);
    if (now.boards > seen_.boards) {
        if (board_) {
            // A win outweighs earlier losses, so a board revived and then won is "won"; "left"
            // means it was replaced with neither.
            CloseBoard(board_->wins > 0 ? "won" : board_->losses > 0 ? "lost" : "left");
        }
        Board next;
        stockroom::GameControl* control = stockroom::GameControl::I.Get();
        next.level = control != nullptr ? control->_level : 0;
        next.start = Now();
        board_ = next;
    }
    seen_ = now;
}

void AutoplayReport::WatchWindowsAndAds(Board* board) {
    auto* network = dynamic_cast<stockroom::TestAdNetwork*>(&stockroom::Sdks::Ads());
    bool showing = network != nullptr && network->IsShowing();
    // Counts the change from hidden to showing, so an ad that stays up for 300 frames adds one. An
    // ad that appears before the first board is not counted later either.
    if (showing && !adShowing_ && board != nullptr) {
        ++(network->IsShowingRewarded() ? board->rewardedAds : board->interstitials);
    }
    adShowing_ = showing;

    engine::Ref<stockroom::CoinAward> award = stockroom::UIFrame::Get<stockroom::CoinAward>();
    if (award && award->gameObject()->activeInHierarchy() && award->Data != nullptr) {
        std::weak_ptr<stockroom::CommponentCoinAwardData> record = award->Data;
        if (!SameRecord(record, award_)) {
            // Held weakly, so the report does not keep the window's record alive.
            award_ = record;
            if (board != nullptr) {
                ++board->rewardWindows;
            }
        }
    }
}

// Credits are what the stored balances gain; spending coins on a prop earns nothing. Props used
// are what their stocks lose.
void AutoplayReport::WatchStore(Board* board) {
    Store now = ReadStore();
    // Prop stocks are left out: using an undo or a shuffle changes the board's counts but writes
    // no balance line.
    bool changed = now.coins != store_.coins || now.cash != store_.cash || now.cards != store_.cards;
    if (board != nullptr) {
        // Only the net change over a frame is seen. Coins going from 500 to 420 and then to 450
        // credit 0 and then 30.
        board->coins += std::max(0, now.coins - store_.coins);
        board->cash += std::max(0, now.cash - store_.cash);
        board->cards += std::max(0, now.cards - store_.cards);
        board->undos += std::max(0, store_.undos - now.undos);
        board->shuffles += std::max(0, store_.shuffles - now.shuffles);
    }
    // Updated even without a board, so gains made before the first one opens are not credited to
    // it.
    store_ = now;
    if (changed) {
        Write({{"event", "balance"},
               {"time", Now()},
               {"coins", now.coins},
               {"cash", now.cash},
               {"cards", now.cards}});
    }
}

// Needs a board in play; both callers check for one. `b` refers into board_, so the reset has to
// come last.
void AutoplayReport::CloseBoard(const char* result) {
    const Board& b = *board_;
    nlohmann::ordered_json line = {{"event", "board"},
                                   {"level", b.level},
                                   {"result", result},
                                   {"start", b.start},
                                   {"seconds", Rounded(Now() - b.start)},
                                   {"picks", b.picks}};
    // Written as null for a board that was never lost.
    line["picksToFull"] = b.picksToFull ? nlohmann::ordered_json(*b.picksToFull) : nlohmann::ordered_json();
    line["losses"] = b.losses;
    line["revives"] = b.revives;
    line["undos"] = b.undos;
    line["shuffles"] = b.shuffles;
    line["rewardWindows"] = b.rewardWindows;
    line["rewardedAds"] = b.rewardedAds;
    line["interstitials"] = b.interstitials;
    line["coins"] = b.coins;
    line["cash"] = b.cash;
    line["cards"] = b.cards;
    Write(line);
    board_.reset();
}

// A second call does nothing, and AfterFrame is idle after the first. The final balances are those
// of the last watched frame, not a fresh reading.
void AutoplayReport::Finish() {
    if (finished_) {
        return;
    }
    if (board_) {
        CloseBoard("unfinished");
    }
    const Autoplayer::Stats& s = player_.stats();
    Write({{"event", "end"},
           {"time", Now()},
           {"picks", s.picks},
           {"boards", s.boards},
           {"violations", s.violations},
           {"coins", store_.coins},
           {"cash", store_.cash},
           {"cards", store_.cards}});
    finished_ = true;
}

void AutoplayReport::Write(const nlohmann::ordered_json& line) {
    if (!ok_) {
        return;
    }
    // Flushing each line keeps the report readable up to that point if the game ends abruptly, and
    // lets the check below notice a failed write at once.
    out_ << line.dump() << '\n' << std::flush;
    if (!out_) {
        ok_ = false;
        engine::Log::Error("cannot write the autoplay report " + path_ + "; the rest of it is lost");
    }
}

}  // namespace app
