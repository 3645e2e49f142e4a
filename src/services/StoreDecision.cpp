/*
 * Runs a group of store writes as one transaction and holds back their visible effects until the
 * commit has succeeded. Run opens the transaction, the body queues effects through AfterCommit,
 * and Run then plays them in the order they were queued. On an exception the queue is dropped, the
 * counters are reset from the store and a hint is shown.
 */
#include "services/StoreDecision.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsFullError.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/util/Log.h"
#include "services/CoinControl.h"
#include "services/GoldControl.h"
#include "services/HintExpand.h"

namespace stockroom {
namespace {

// One queue shared by the outer decision and those that join it.
std::vector<std::function<void()>>& Pending() {
    static std::vector<std::function<void()>> effects;
    return effects;
}

// The counters may have started counting towards what was undone.
void ShowStoredBalances() {
    if (CoinControl::Instance) {
        CoinControl::Instance->ShowStoredBalance();
    }
    if (GoldControl::Instance) {
        GoldControl::Instance->ShowStoredBalance();
    }
}

}  // namespace

bool StoreDecision::Run(std::string_view what, const std::function<void()>& body) {
    // The joined body has no handler of its own, so its exception reaches the outer Run. The true
    // returned here comes before the outer commit.
    if (engine::PlayerPrefs::InTransaction()) {
        body();
        return true;
    }
    std::vector<std::function<void()>> effects;
    try {
        // Scoped to the try block, so it is gone before the handler reads the balances.
        engine::PrefsTransaction transaction;
        body();
        transaction.Commit();
        // Emptying the shared queue first lets an effect start a new decision without meeting old
        // entries.
        effects = std::exchange(Pending(), {});
    } catch (const std::exception& e) {
        Pending().clear();
        engine::Log::Exception("the " + std::string(what) +
                               " was not saved, nothing of it is kept: " + e.what());
        ShowStoredBalances();
        if (HintExpand::instance) {
            HintExpand::instance->SHint(HintFor(e));
        }
        return false;
    }
    // Outside the try block: an exception from an effect is not reported as a failed save.
    for (auto& effect : effects) {
        effect();
    }
    return true;
}

void StoreDecision::AfterCommit(std::function<void()> effect) {
    if (!engine::PlayerPrefs::InTransaction()) {
        effect();
        return;
    }
    Pending().push_back(std::move(effect));
}

std::string StoreDecision::HintFor(const std::exception& error) {
    return dynamic_cast<const engine::PrefsFullError*>(&error) != nullptr ? kDiskFullHint : kFailedHint;
}

}  // namespace stockroom
