/*
 * Drives one task row from its progress to its claimed reward. The list sets the target and calls
 * LevelInit or EliminationInit, which write the fill; activating the row then runs Init, which
 * picks the visible button from the fill and the stored state. A claim opens the reward window,
 * whose result comes back through Test. The text in content doubles as the storage key, so it must
 * be set before the row is activated.
 */
#include "screens/TaskZi.h"

#include <memory>
#include <string>

#include "engine/serial/ClassBuilder.h"
#include "panels/UIFrame.h"
#include "screens/ScreenActions.h"
#include "screens/UITask.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"
#include "services/EventControl.h"
#include "services/StoreDecision.h"

namespace stockroom {

namespace {

// The pattern must contain "{0}": without it find returns npos and replace throws. A value of 3
// turns "Passing {0} levels" into "Passing 3 levels".
std::string Fill(const char* pattern, int32_t value) {
    std::string text(pattern);
    text.replace(text.find("{0}"), 3, std::to_string(value));
    return text;
}

std::string Progress(int32_t done, int32_t target) {
    return std::to_string(done) + "/" + std::to_string(target);
}

}  // namespace

ENGINE_REGISTER_CLASS(TaskZi, "stockroom.TaskZi") {
    c.Field("label", &TaskZi::label, engine::Required);
    c.Field("schedule", &TaskZi::schedule, engine::Required);
    c.Field("received", &TaskZi::received, engine::Required);
    c.Field("claim", &TaskZi::claim, engine::Required);
    c.Field("content", &TaskZi::content, engine::Required);
    c.Field("num", &TaskZi::num, engine::Required);
    c.Field("reward", &TaskZi::reward);
    c.Field("onMission", &TaskZi::onMission, engine::Required);
    c.Field("levelTarget", &TaskZi::levelTarget);
    c.Field("eliminationTarget", &TaskZi::eliminationTarget);
    c.Field("scheduleText", &TaskZi::scheduleText, engine::Required);
    c.Method("OnClickedClaim", &TaskZi::OnClickedClaim);
    c.Method("OnClickedReceived", &TaskZi::OnClickedReceived);
    c.Method("OnClickedGoOn", &TaskZi::OnClickedGoOn);
}

std::string TaskZi::PassingName(int32_t target) {
    return Fill("Passing {0} levels", target);
}

std::string TaskZi::MatchingName(int32_t target) {
    return Fill("Matching {0} times", target);
}

void TaskZi::OnEnable() {
    Init();
}

void TaskZi::Init() {
    // Progress decides first, and the stored state is read only for a full bar. Level 3 of 4 fills
    // 0.75 and shows onMission; 4 of 4 fills 1 and goes on to the state.
    if (schedule->fillAmount() < 1.0f) {
        onMission->SetActive(true);
        claim->gameObject()->SetActive(false);
        received->gameObject()->SetActive(false);
        return;
    }
    const int32_t state = DataControl::GetTaskState(content->text());
    onMission->SetActive(false);
    // State 0 is finished but unclaimed, 1 is taken. Another value would hide both buttons.
    claim->gameObject()->SetActive(state == 0);
    received->gameObject()->SetActive(state == 1);
}

void TaskZi::LevelInit() {
    const int32_t level = DataControl::GetLevel();
    content->SetText(PassingName(levelTarget));
    scheduleText->SetText(Progress(level, levelTarget));
    num->SetText(std::to_string(reward));
    // Keeps a zero target out of the division. At level 0 the fill is left as the template has it.
    if (level > 0 && levelTarget > 0) {
        schedule->SetFillAmount(static_cast<float>(level) / static_cast<float>(levelTarget));
    }
}

// Unlike LevelInit this writes neither the name nor the reward text; UITask::Start sets both
// itself.
void TaskZi::EliminationInit() {
    const int32_t matches = DataControl::GetEliminationNumber();
    scheduleText->SetText(Progress(matches, eliminationTarget));
    if (matches > 0 && eliminationTarget > 0) {
        schedule->SetFillAmount(static_cast<float>(matches) / static_cast<float>(eliminationTarget));
    }
}

void TaskZi::OnClickedGoOn() {
    if (UITask* list = gameObject()->GetComponentInParent<UITask>()) {
        list->GoOn();
    }
}

void TaskZi::OnClickedClaim() {
    ScreenActions::PlayClick();
    auto data = std::make_shared<CommponentCoinAwardData>();
    data->CurrencyType = CommponentCoinAwardData::Coins;
    // The window gets the plain reward and the factor separately: 3 coins with a factor of 15 come
    // to 45.
    data->Number = reward;
    data->Multiple = kAdMultiple;
    data->NotReceived = true;
    // The task is marked taken even when the list was closed under the reward window, so its
    // reward cannot be claimed twice.
    data->ResultAction = [self = engine::Ref<TaskZi>(this), name = content->text()] {
        if (self) {
            self->Test();
        } else {
            // With the row gone, the name copied at the click is the only key left. There is
            // nothing to redraw, so just the refresh message follows the commit.
            DataControl::SetTaskState(name);
            StoreDecision::AfterCommit([] { UIFrame::TriggerMessage(EventControl::RdRefresh); });
        }
    };
    ScreenActions::ShowPanel("CoinAward", std::move(data));
}

void TaskZi::Test() {
    DataControl::SetTaskState(content->text());
    // The row shows the claim as taken once the claim is stored, with its reward.
    StoreDecision::AfterCommit([self = engine::Ref<TaskZi>(this)] {
        UIFrame::TriggerMessage(EventControl::RdRefresh);
        // The row may have been destroyed between the claim and this callback, so the reference is
        // tested again.
        if (self) {
            self->Init();
        }
    });
}

}  // namespace stockroom
