/*
 * Runs the home screen: it opens the other windows, plays the first-run hint and keeps the red
 * dots and the card bar up to date. OnCreate starts the hint if its key is missing and schedules
 * the picture prefetch. Refresh recomputes the dots from stored data, both when the screen
 * refreshes and when another window sends RdRefresh. The hint moves forward through num, which the
 * Next button and the timed Test both raise.
 */
#include "screens/Zhu.h"

#include <algorithm>

#include "ads/AnalyticsControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Easing.h"
#include "engine/ui/UiTweens.h"
#include "panels/PanelLayer.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UILayerDeclaration.h"
#include "panels/UIMessage.h"
#include "screens/ScreenActions.h"
#include "services/AddressableManager.h"
#include "services/DataControl.h"
#include "services/EventControl.h"

namespace stockroom {

namespace {

constexpr const char* kFirstKey = "First";
constexpr const char* kFirstPlayKey = "GAME_GUIDE_YM";
// Must match UITask::kRows, or the red dot would cover a different set of passing tasks than the
// list shows.
constexpr int kPassingTasks = 20;

// The two hint texts differ only in the spaces between the closing quotes: ten while typing,
// eleven when complete.
std::string HintText(int spaces) {
    return "Earn dollars by playing\ngames and withdraw cash \nwith one click\"" + std::string(spaces, ' ') +
           "\"";
}

// Must give the same text as TaskZi::PassingName and MatchingName, since task states are stored
// under those names. A pattern without "{0}" would make replace throw.
std::string TaskKey(const char* pattern, int target) {
    std::string key(pattern);
    key.replace(key.find("{0}"), 3, std::to_string(target));
    return key;
}

}  // namespace

const std::string Zhu::kHintTyped = HintText(10);
const std::string Zhu::kHintComplete = HintText(11);

ENGINE_REGISTER_CLASS(Zhu, "stockroom.Zhu") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
    c.Field("signinRd", &Zhu::signinRd, engine::Required);
    c.Field("taskRd", &Zhu::taskRd, engine::Required);
    c.Field("txRd", &Zhu::txRd);
    c.Field("luckyRd", &Zhu::luckyRd, engine::Required);
    c.Field("signin", &Zhu::signin, engine::Required);
    c.Field("task", &Zhu::task, engine::Required);
    c.Field("tx", &Zhu::tx);
    c.Field("txHint", &Zhu::txHint, engine::Required);
    c.Field("txHintText", &Zhu::txHintText, engine::Required);
    c.Field("txHintIcon", &Zhu::txHintIcon, engine::Required);
    c.Field("txProgressBar", &Zhu::txProgressBar, engine::Required);
    c.Field("num", &Zhu::num);
    c.Field("guide", &Zhu::guide, engine::Required);
    c.Field("guideSz", &Zhu::guideSz, engine::Required);
    c.Method("OnClickedSigIn", &Zhu::OnClickedSigIn, UGUIButtonEvent("@SignIn"));
    c.Method("OnClickedShop", &Zhu::OnClickedShop, UGUIButtonEvent("@Shop"));
    c.Method("OnClickedLuckyGame", &Zhu::OnClickedLuckyGame, UGUIButtonEvent("@LuckyGame"));
    c.Method("OnClickedTask", &Zhu::OnClickedTask, UGUIButtonEvent("@Task"));
    c.Method("OnClickedTX", &Zhu::OnClickedTX, UGUIButtonEvent("@TX"));
    c.Method("OnClickedPlay", &Zhu::OnClickedPlay, UGUIButtonEvent("@Play"));
    c.Method("OnClickedNext", &Zhu::OnClickedNext, UGUIButtonEvent("@Next"));
    c.Method("Refresh", &Zhu::Refresh, UIMessage(EventControl::RdRefresh));
    c.Method("Test", &Zhu::Test);
}

engine::Task<> Zhu::OnCreate() {
    // The key is written only when the hint is finished, so a player who quits halfway sees it
    // again at the next start.
    if (!engine::PlayerPrefs::HasKey(kFirstKey)) {
        StartHint();
    }
    // Play opens the game screen in the frame after its tap; decoding its pictures then would
    // stall that frame.
    Invoke("PrefetchGamePictures", kGamePicturesAfterSeconds,
           [] { AddressableManager::PrefetchPictures("GameNr"); });
    return engine::Task<>::Completed();
}

engine::Task<> Zhu::OnRefresh() {
    // The message argument is ignored, so an empty one lets the screen's own refresh share the
    // message's path.
    Refresh({});
    return engine::Task<>::Completed();
}

void Zhu::OnClickedSigIn() {
    ScreenActions::PlayClick();
    ScreenActions::ShowPanel("UISignIn");
}

void Zhu::OnClickedShop() {
    ScreenActions::PlayClick();
    ScreenActions::ShowPanel("Sp");
}

void Zhu::OnClickedLuckyGame() {
    ScreenActions::PlayClick();
    ScreenActions::ShowPanel("LuckyWheel");
}

void Zhu::OnClickedTask() {
    ScreenActions::PlayClick();
    ScreenActions::ShowPanel("UITask");
}

void Zhu::OnClickedTX() {
    ScreenActions::PlayClick();
    ScreenActions::ShowPanel("TXC");
}

void Zhu::OnClickedPlay() {
    ScreenActions::PlayClick();
    StartNextLevel();
}

void Zhu::StartNextLevel() {
    // Only the key's presence counts, so the stored 0 is enough to send the event once.
    // UITask::GoOn also comes through here, so either way of starting counts as the first play.
    if (!engine::PlayerPrefs::HasKey(kFirstPlayKey)) {
        engine::PlayerPrefs::SetInt(kFirstPlayKey, 0);
        AnalyticsControl::Event("GAME_GUIDE", "GAME_GUIDE_YM");
    }
    ScreenActions::ShowPanel("GameNr");
}

void Zhu::OnClickedNext() {
    int32_t taken = num++;
    // At 0 the text is still being typed: this tap completes it and shows the icon. At any other
    // count, whether raised by a tap or by Test, the tap ends the hint and opens the guide.
    if (taken == 0) {
        // The typing stops before the text is set, otherwise its next step could overwrite the
        // complete text.
        typing_.Kill(false);
        txHintText->SetText("");
        txHintText->SetText(kHintComplete);
        txHintIcon->gameObject()->SetActive(true);
        return;
    }
    engine::PlayerPrefs::SetInt(kFirstKey, 1);
    txHint->SetActive(false);
    guide->SetActive(true);
    guideSz->SetActive(true);
}

void Zhu::Test() {
    // Counts as the tap that would have completed the text, so the player's next tap closes the
    // hint.
    ++num;
    txHintIcon->gameObject()->SetActive(true);
}

void Zhu::StartHint() {
    txHint->SetActive(true);
    typing_ = engine::UiTweens::Type(*txHintText, kHintTyped, kHintTypingSeconds, true)
                  .SetEase(engine::Ease::Linear);
    // Runs on its own timer, not on the end of the typing. A tap that completes the text early
    // leaves this call pending; num then goes from 1 to 2, which OnClickedNext treats the same
    // way.
    Invoke("Test", kHintCompleteSeconds, [self = engine::Ref<Zhu>(this)] {
        if (self) {
            self->Test();
        }
    });
}

bool Zhu::AnyTaskClaimable() {
    const int32_t level = DataControl::GetLevel();
    for (int t = 1; t <= kPassingTasks; ++t) {
        // Progress is compared first, so states are read only for reached targets. At level 3 the
        // keys for 1, 2 and 3 are tried, and the first one with state 0, finished but unclaimed,
        // settles the answer.
        if (level >= t && DataControl::GetTaskState(TaskKey("Passing {0} levels", t)) == 0) {
            return true;
        }
    }
    const int32_t matches = DataControl::GetEliminationNumber();
    // The targets come from the same table UITask builds its matching rows from, so dot and list
    // agree on them.
    for (int32_t target : DataControl::EliminationTarget) {
        if (matches >= target && DataControl::GetTaskState(TaskKey("Matching {0} times", target)) == 0) {
            return true;
        }
    }
    return false;
}

void Zhu::SetDotAnimation(const engine::Ref<engine::SkeletonAnimation>& skeleton, bool on) {
    if (on) {
        skeleton->SetAnimation(0, "animation", true);
    } else {
        // Turning off blends to an empty pose over half a second instead of cutting the loop
        // short.
        skeleton->SetEmptyAnimation(0, 0.5f);
    }
}

void Zhu::Refresh(const std::any&) {
    signinRd->SetActive(DataControl::GetIsSignin());
    // The dot is switched first and its own active flag then drives the icon, so the two cannot
    // disagree.
    SetDotAnimation(signin, signinRd->activeSelf());
    taskRd->SetActive(AnyTaskClaimable());
    SetDotAnimation(task, taskRd->activeSelf());
    luckyRd->SetActive(DataControl::GetIsLuckyFree());
    // Capped at a full bar: 40 pieces fill 0.4, and 130 would fill 1. The divisor has to follow
    // TXC::kPiecesPerCard.
    txProgressBar->SetFillAmount(std::min(1.0f, static_cast<float>(DataControl::GetTxCardNumber()) / 100.0f));
}

}  // namespace stockroom
