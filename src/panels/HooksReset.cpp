/*
 * Restores the manager's static hooks and StuckTime when the world responsible for them ends.
 * Claim creates a slot in the current context; the slot's constructor decides whether it carries
 * that duty, and its destructor carries it out.
 */
#include "panels/HooksReset.h"

#include "engine/util/EngineContext.h"
#include "panels/UIFrame.h"

namespace stockroom {
namespace {

// Whether a world still alive has claimed the reset: worlds nest, so it is the outermost of them.
bool worldClaimed = false;

}  // namespace

void HooksReset::Claim() {
    engine::EngineContext::Current().Slot<HooksReset>();
}

void HooksReset::Reset() {
    UIFrame::StuckTime = 1.0f;
    for (HookList<UIFrame::Action>* hook : {&UIFrame::OnStuckStart, &UIFrame::OnStuckEnd}) {
        hook->Clear();
    }
    UIFrame::OnAssetRequest.Clear();
    UIFrame::OnAssetRelease.Clear();
    for (HookList<UIFrame::PanelHandler>* hook :
         {&UIFrame::OnCreate, &UIFrame::OnRefresh, &UIFrame::OnBind, &UIFrame::OnUnbind, &UIFrame::OnShow,
          &UIFrame::OnHide, &UIFrame::OnDied}) {
        hook->Clear();
    }
    UIFrame::OnReceiveToastMessage.Clear();
    UIFrame::OnReceiveRewardAnimation.Clear();
}

HooksReset::HooksReset() {
    const bool inWorld = &engine::EngineContext::Current() != &engine::EngineContext::Process();
    // If an outer world claims first, it gets true here; a world nested in it then gets false, and
    // its end resets nothing.
    resets_ = inWorld && !worldClaimed;
    worldClaimed = worldClaimed || resets_;
}

HooksReset::~HooksReset() {
    if (resets_) {
        // Frees the claim so that a later world can take it.
        worldClaimed = false;
        Reset();
    }
}

}  // namespace stockroom
