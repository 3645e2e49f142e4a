/*
 * Simulates an ad network inside the engine's frame loop. Calls such as Initialize() and the loads
 * only set countdowns; Tick(), run by a phase hook, counts them down and fires the events. Each ad
 * kind has one slot that goes from loading to loaded and is emptied by Show(), while a single
 * showing_ record lets one ad play at a time. Close() ends that ad and decides on the reward.
 * State is updated before events fire, because handlers call back into this class.
 */
#include "ads/TestAdNetwork.h"

#include <nlohmann/json.hpp>

#include "ads/EventsFile.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

namespace stockroom {

TestAdNetwork::TestAdNetwork(Settings settings, uint64_t seed) : settings_(settings), random_(seed) {
    // Ads play in real time: the network counts unscaled time, so a paused game still shows them.
    hook_ = engine::World::Current().AddPhaseHook(
        engine::FramePhase::Timers, [this](float) { Tick(engine::World::Current().unscaledDeltaTime()); });
}

TestAdNetwork::~TestAdNetwork() {
    // The hook captures this object, so it has to go first, unless the world has already ended.
    if (engine::World::HasCurrent()) {
        engine::World::Current().RemovePhaseHook(hook_);
    }
}

void TestAdNetwork::SetSdkKey(const std::string& key) {
    keySet_ = !key.empty();
    EventsFile::Append({{"sdk", "ads"}, {"call", "setSdkKey"}, {"keyLength", key.size()}});
}

void TestAdNetwork::Initialize() {
    EventsFile::Append({{"sdk", "ads"}, {"call", "initialize"}});
    // Without a key the countdown is never set, so this call leads to no onInitialized.
    if (!keySet_) {
        engine::Log::Error("test ad network: initialise called without an SDK key");
        return;
    }
    // Even a latency of zero is answered from the next Tick(), not from within this call.
    initRemaining_ = settings_.initLatency;
}

void TestAdNetwork::StartLoad(Slot& slot) {
    // A slot holds one ad, so a request is dropped while one is loading or waiting to be shown.
    if (slot.loading || slot.loaded) {
        return;
    }
    slot.loading = true;
    slot.loadRemaining = settings_.loadLatency;
}

void TestAdNetwork::LoadRewardedAd(const std::string& unitId) {
    rewardedSlot_.unitId = unitId;
    StartLoad(rewardedSlot_);
}

void TestAdNetwork::LoadInterstitial(const std::string& unitId) {
    interstitialSlot_.unitId = unitId;
    StartLoad(interstitialSlot_);
}

bool TestAdNetwork::IsRewardedAdReady(const std::string& unitId) {
    return rewardedSlot_.loaded && rewardedSlot_.unitId == unitId;
}

bool TestAdNetwork::IsInterstitialReady(const std::string& unitId) {
    return interstitialSlot_.loaded && interstitialSlot_.unitId == unitId;
}

AdInfo TestAdNetwork::MakeInfo(const std::string& unitId, const char* format, const std::string& placement) {
    AdInfo info;
    info.adUnitId = unitId;
    info.format = format;
    info.networkName = "Stockroom Test Network";
    info.placement = placement;
    // eCPMs of a few dollars: a single impression earns a fraction of a cent.
    info.revenue = std::string(format) == "REWARDED" ? random_.RangeFloat(0.004f, 0.02f)
                                                     : random_.RangeFloat(0.001f, 0.008f);
    info.revenuePrecision = "estimated";
    return info;
}

void TestAdNetwork::FinishLoad(Slot& slot, AdEvents& events, const char* format) {
    // Cleared before the events, or a handler that asks for a new load at once would be ignored.
    slot.loading = false;
    // At a fill rate of 0.5 a roll of 0.3 fills and 0.7 does not. The second test makes a rate of
    // 1 fill even if the roll comes out as exactly 1.
    bool filled = random_.RangeFloat(0.0f, 1.0f) < settings_.fillRate || settings_.fillRate >= 1.0f;
    EventsFile::Append({{"sdk", "ads"}, {"call", "loaded"}, {"format", format}, {"filled", filled}});
    if (filled) {
        // Set before onLoaded, so a handler already sees the ad as ready.
        slot.loaded = true;
        if (events.onLoaded) {
            events.onLoaded(slot.unitId, MakeInfo(slot.unitId, format, ""));
        }
    } else if (events.onLoadFailed) {
        events.onLoadFailed(slot.unitId, "No fill");
    }
}

void TestAdNetwork::Show(Slot& slot, AdEvents& events, bool rewarded, const std::string& unitId,
                         const std::string& placement) {
    const char* format = rewarded ? "REWARDED" : "INTER";
    // Made before the checks because a failed display reports it too. The same info then serves
    // the later events, so the revenue of one impression stays the same throughout.
    AdInfo info = MakeInfo(unitId, format, placement);
    // A refusal leaves the slot and the ad now playing untouched. When several reasons apply, the
    // message names the ad that is showing.
    if (!slot.loaded || slot.unitId != unitId || showing_.active) {
        if (events.onDisplayFailed) {
            events.onDisplayFailed(unitId, showing_.active ? "Another ad is showing" : "Ad not ready", info);
        }
        return;
    }
    // Emptied as the ad starts, so it cannot be shown twice and the next load may begin while it
    // plays.
    slot.loaded = false;
    showing_ = Showing{true, rewarded, settings_.countdown, info};
    EventsFile::Append({{"sdk", "ads"}, {"call", "show"}, {"format", format}, {"adUnitId", unitId}});
    if (overlay_) {
        overlay_->Open(format, settings_.countdown, [this] { Close(); });
    }
    if (events.onDisplayed) {
        events.onDisplayed(unitId, info);
    }
    // Paid on display, so an ad closed before its countdown ends has still earned its revenue.
    if (events.onRevenuePaid) {
        events.onRevenuePaid(unitId, info);
    }
}

void TestAdNetwork::ShowRewardedAd(const std::string& unitId, const std::string& placement,
                                   const std::string&) {
    Show(rewardedSlot_, rewarded, true, unitId, placement);
}

void TestAdNetwork::ShowInterstitial(const std::string& unitId, const std::string& placement,
                                     const std::string&) {
    Show(interstitialSlot_, interstitial, false, unitId, placement);
}

void TestAdNetwork::Close() {
    // Closing twice has no effect, so events fire once per ad.
    if (!showing_.active) {
        return;
    }
    // Copied and cleared before the handlers run: one of them may show another ad, which an active
    // record would refuse and a later reset would wipe out.
    Showing closed = showing_;
    showing_ = Showing{};
    if (overlay_) {
        overlay_->Dismiss();
    }
    // With a countdown of 5, closing after 3 leaves 2, so no reward is given, though onHidden
    // still fires.
    bool completed = closed.remaining <= 0;
    EventsFile::Append(
        {{"sdk", "ads"}, {"call", "closed"}, {"format", closed.info.format}, {"completed", completed}});
    AdEvents& events = closed.rewarded ? rewarded : interstitial;
    // The reward comes before onHidden, so it has been handled by the time the ad counts as gone.
    if (closed.rewarded && completed && events.onRewardReceived) {
        events.onRewardReceived(closed.info.adUnitId, closed.info);
    }
    if (events.onHidden) {
        events.onHidden(closed.info.adUnitId, closed.info);
    }
}

void TestAdNetwork::Tick(float dt) {
    if (initRemaining_ >= 0) {
        initRemaining_ -= dt;
        if (initRemaining_ <= 0) {
            // A negative value marks the countdown as idle. It is set before the event, so a
            // handler's own Initialize() call would not be overwritten.
            initRemaining_ = -1;
            if (onInitialized) {
                onInitialized();
            }
        }
    }
    // Runs after initialisation, so a load requested from onInitialized already loses this frame's
    // time.
    for (auto [slot, events, format] : {std::tuple{&rewardedSlot_, &rewarded, "REWARDED"},
                                        std::tuple{&interstitialSlot_, &interstitial, "INTER"}}) {
        if (slot->loading) {
            slot->loadRemaining -= dt;
            // The small tolerance keeps rounding left by many subtractions from costing an extra
            // frame.
            if (slot->loadRemaining <= 1e-6f) {
                FinishLoad(*slot, *events, format);
            }
        }
    }
    if (showing_.active && showing_.remaining > 0) {
        // Stops at exactly zero, which Close() reads as watched to the end: 0.01 left and a frame
        // of 0.016 gives 0. The ad then stays open until Close() is called.
        showing_.remaining = std::max(0.0f, showing_.remaining - dt);
        if (overlay_) {
            overlay_->SetRemaining(showing_.remaining);
        }
    }
}

}  // namespace stockroom
