#include "screens/TaskZi.h"

#include <memory>
#include <string>

#include "engine/serial/ClassBuilder.h"
#include "panels/UIFrame.h"
#include "screens/ScreenActions.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"
#include "services/EventControl.h"

namespace stockroom {

namespace {

std::string Fill(const char* pattern, int32_t value) {
    std::string text(pattern);
    text.replace(text.find("{0}"), 3, std::to_string(value));
    return text;
}

std::string Progress(int32_t done, int32_t target) {
    return std::to_string(done) + "/" + std::to_string(target);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) {
        object->SetActive(on);
    }
}

void SetActive(const engine::Ref<engine::Button>& button, bool on) {
    if (button) {
        button->gameObject()->SetActive(on);
    }
}

}  // namespace

ENGINE_REGISTER_CLASS(TaskZi, "stockroom.TaskZi") {
    c.Field("label", &TaskZi::label);
    c.Field("schedule", &TaskZi::schedule);
    c.Field("received", &TaskZi::received);
    c.Field("claim", &TaskZi::claim);
    c.Field("content", &TaskZi::content);
    c.Field("num", &TaskZi::num);
    c.Field("reward", &TaskZi::reward);
    c.Field("onMission", &TaskZi::onMission);
    c.Field("levelTarget", &TaskZi::levelTarget);
    c.Field("eliminationTarget", &TaskZi::eliminationTarget);
    c.Field("scheduleText", &TaskZi::scheduleText);
    c.Method("OnClickedClaim", &TaskZi::OnClickedClaim);
    c.Method("OnClickedReceived", &TaskZi::OnClickedReceived);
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
    if (!schedule || schedule->fillAmount() < 1.0f) {
        SetActive(onMission, true);
        SetActive(claim, false);
        SetActive(received, false);
        return;
    }
    const int32_t state = content ? DataControl::GetTaskState(content->text()) : 0;
    SetActive(onMission, false);
    SetActive(claim, state == 0);
    SetActive(received, state == 1);
}

void TaskZi::LevelInit() {
    const int32_t level = DataControl::GetLevel();
    if (content) {
        content->SetText(PassingName(levelTarget));
    }
    if (scheduleText) {
        scheduleText->SetText(Progress(level, levelTarget));
    }
    if (num) {
        num->SetText(std::to_string(reward));
    }
    if (level > 0 && schedule && levelTarget > 0) {
        schedule->SetFillAmount(static_cast<float>(level) / static_cast<float>(levelTarget));
    }
}

void TaskZi::EliminationInit() {
    const int32_t matches = DataControl::GetEliminationNumber();
    if (scheduleText) {
        scheduleText->SetText(Progress(matches, eliminationTarget));
    }
    if (matches > 0 && schedule && eliminationTarget > 0) {
        schedule->SetFillAmount(static_cast<float>(matches) / static_cast<float>(eliminationTarget));
    }
}

void TaskZi::OnClickedClaim() {
    ScreenActions::PlayClick();
    auto data = std::make_shared<CommponentCoinAwardData>();
    data->CurrencyType = CommponentCoinAwardData::Coins;
    data->Number = reward;
    data->Multiple = kAdMultiple;
    data->NotReceived = true;
    // The task is marked taken even when the list was closed under the reward window, so its
    // reward cannot be claimed twice.
    data->ResultAction = [self = engine::Ref<TaskZi>(this),
                          name = content ? content->text() : std::string()] {
        if (self) {
            self->Test();
        } else if (!name.empty()) {
            DataControl::SetTaskState(name);
            UIFrame::TriggerMessage(EventControl::RdRefresh);
        }
    };
    ScreenActions::ShowPanel("CoinAward", std::move(data));
}

void TaskZi::Test() {
    if (content) {
        DataControl::SetTaskState(content->text());
    }
    UIFrame::TriggerMessage(EventControl::RdRefresh);
    Init();
}

}  // namespace stockroom
