/*
 * Shows how a level ended, as a victory view, a revive view with a countdown, or a fail view.
 * OnRefresh picks the first or second from Data->IsWin, and OnClickedCancel, pressed or reached by
 * the countdown, turns revive into fail. A showing is left either by a watched ad, which runs
 * ResurrectionAction, or through Leave, which runs ResultAction and opens the cutscene. decided_
 * lets only one of these happen per showing, and showing_ keeps an ad from acting on a later one.
 */
#include "screens/SettlSta.h"

#include <stdexcept>
#include <string>

#include "ads/MaxControl.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tweens.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "screens/UILevelCutscene.h"
#include "services/DataControl.h"

namespace stockroom {

namespace {

std::string LevelLabel(int32_t level) {
    return "Level " + std::to_string(level);
}

}  // namespace

ENGINE_REGISTER_CLASS(SettlSta, "stockroom.SettlSta") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("victoryImage", &SettlSta::victoryImage, engine::Required);
    c.Field("victoryLevel", &SettlSta::victoryLevel, engine::Required);
    c.Field("victorySkeleton", &SettlSta::victorySkeleton, engine::Required);
    c.Field("resurrectionImage", &SettlSta::resurrectionImage, engine::Required);
    c.Field("countdown", &SettlSta::countdown, engine::Required);
    c.Field("failImage", &SettlSta::failImage, engine::Required);
    c.Field("failText", &SettlSta::failText);
    c.Field("levelText", &SettlSta::levelText, engine::Required);
    c.Method("OnClickedResurrection", &SettlSta::OnClickedResurrection, UGUIButtonEvent("@Resurrection"));
    c.Method("OnClickedCancel", &SettlSta::OnClickedCancel, UGUIButtonEvent("@Cancel"));
    c.Method("OnClickedRestart", &SettlSta::OnClickedRestart, UGUIButtonEvent("@Restart"));
    c.Method("OnClickedNextLevel", &SettlSta::OnClickedNextLevel, UGUIButtonEvent("@NextLevel"));
    c.Method("PlayJbAnimation", &SettlSta::PlayJbAnimation);
    c.Method("Hide", &SettlSta::Hide);
}

engine::Task<> SettlSta::OnRefresh() {
    if (Data == nullptr) {
        throw std::invalid_argument("SettlSta is shown with a CommponentSettlementIndex");
    }
    ++showing_;
    decided_ = false;
    StateWindow();
    // With 4 stored, the revive and fail title reads "Level 5" and the victory view "Level 4".
    levelText->SetText(LevelLabel(DataControl::GetLevel() + 1));
    victoryLevel->SetText(LevelLabel(DataControl::GetLevel()));
    return engine::Task<>::Completed();
}

// Sets every view explicitly, since the window can be shown again with the state of its last
// showing still in place.
void SettlSta::StateWindow() {
    victoryImage->SetActive(Data->IsWin);
    resurrectionImage->SetActive(!Data->IsWin);
    failImage->SetActive(false);
    // The level title belongs to the revive and fail views.
    levelText->gameObject()->SetActive(!Data->IsWin);
    victorySkeleton->gameObject()->SetActive(false);
    // A shower still waiting from an earlier showing would otherwise play over this one.
    CancelInvoke("PlayJbAnimation");
    if (!Data->IsWin) {
        return;
    }
    engine::RectTransform& view = victoryImage->transform();
    // An earlier bounce still running would fight with the new one over the scale, so it is killed
    // before the scale is reset.
    engine::Tweens::Kill(&view, false);
    view.SetLocalScale({0, 0, 0});
    engine::Tweens::Scale(view, 1.0f, kBounceSeconds).SetEase(engine::Ease::InBounce);
    engine::Ref<SettlSta> self(this);
    Invoke("PlayJbAnimation", kShowerDelay, [self] {
        if (self) {
            self->PlayJbAnimation();
        }
    });
}

void SettlSta::OnEnable() {
    if (Data != nullptr && !Data->IsWin) {
        // The handle is kept so that OnClickedCancel can stop the count.
        countdownRoutine_ = StartRoutine(Test());
    }
}

engine::Routine SettlSta::Test() {
    // With a count of 3 the label reads 3, 2 and 1 for a second each; 0 is never shown, and the
    // fail view follows.
    for (int n = kCountdownSeconds; n > 0; --n) {
        countdown->SetText(std::to_string(n));
        co_await engine::WaitForSeconds{1.0f};
    }
    OnClickedCancel();
}

void SettlSta::PlayJbAnimation() {
    victorySkeleton->gameObject()->SetActive(true);
    std::shared_ptr<engine::TrackEntry> entry = victorySkeleton->SetAnimation(0, kShowerAnimation, false);
    // Without an entry there is no completion to wait for, so the skeleton is hidden at once.
    if (!entry) {
        HideAnimation();
        return;
    }
    engine::Ref<SettlSta> self(this);
    entry->AddCompleteListener([self](engine::TrackEntry&) {
        if (self) {
            self->HideAnimation();
        }
    });
}

void SettlSta::HideAnimation() {
    victorySkeleton->gameObject()->SetActive(false);
}

void SettlSta::OnClickedResurrection() {
    ScreenActions::PlayClick();
    if (decided_ || !MaxControl::Instance || !MaxControl::Instance->OnRewardedReady()) {
        return;
    }
    engine::Ref<SettlSta> self(this);
    int showing = showing_;
    MaxControl::Instance->ShowRewardedAd([self, showing] {
        // One revive per showing: not after a restart, nor for a window shown again since.
        if (!self || self->showing_ != showing || self->decided_ || !self->gameObject()->activeSelf()) {
            return;
        }
        // Marked before the action runs, so that nothing it triggers can settle this showing
        // again.
        self->decided_ = true;
        if (self->Data->ResurrectionAction) {
            self->Data->ResurrectionAction();
        }
        UIFrame::Hide(self.Get(), false).Forget();
    });
}

// Only swaps the views and leaves decided_ as it is, so restart still works from the fail view.
void SettlSta::OnClickedCancel() {
    ScreenActions::PlayClick();
    // The count belongs to the revive view; left running it would end in a second click.
    StopRoutine(countdownRoutine_);
    countdownRoutine_ = {};
    resurrectionImage->SetActive(false);
    failImage->SetActive(true);
    levelText->SetText(LevelLabel(DataControl::GetLevel() + 1));
}

void SettlSta::OnClickedRestart() {
    ScreenActions::PlayClick();
    Leave();
}

void SettlSta::OnClickedNextLevel() {
    ScreenActions::PlayClick();
    Leave();
}

void SettlSta::Leave() {
    if (decided_) {
        return;
    }
    decided_ = true;
    // Runs before Hide, so the result action has been called by the time the cutscene is opened.
    if (Data->ResultAction) {
        Data->ResultAction();
    }
    Hide();
}

void SettlSta::Hide() {
    UIFrame::Hide(this, false).Forget();
    UIFrame::Show<UILevelCutscene>().Forget();
}

}  // namespace stockroom
