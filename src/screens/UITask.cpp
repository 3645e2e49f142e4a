#include "screens/UITask.h"

#include <string>

#include "engine/render/ColorSerialTraits.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/serial/Instantiate.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tweens.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "services/DataControl.h"
#include "services/EventControl.h"

namespace stockroom {

namespace {

// Where a matching row's name sits: its row has no reward badge on the left to make room for.
constexpr glm::vec3 kMatchingNamePosition{-66.6f, 17.5f, 0};

}  // namespace

ENGINE_REGISTER_CLASS(UITask, "stockroom.UITask") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("selectColor", &UITask::selectColor);
    c.Field("uncheckedColor", &UITask::uncheckedColor);
    c.Field("switchIcon", &UITask::switchIcon);
    c.Field("passingTasksText", &UITask::passingTasksText);
    c.Field("eliminationText", &UITask::eliminationText);
    c.Field("levelScrollView", &UITask::levelScrollView);
    c.Field("eliminationScrollView", &UITask::eliminationScrollView);
    c.Field("levelContent", &UITask::levelContent);
    c.Field("eliminationContent", &UITask::eliminationContent);
    c.Field("taskZi", &UITask::taskZi);
    c.Method("OnClickedPassingTasks", &UITask::OnClickedPassingTasks, UGUIButtonEvent("@PassingTasks"));
    c.Method("OnClickedElimination", &UITask::OnClickedElimination, UGUIButtonEvent("@Elimination"));
    c.Method("OnClickedClose", &UITask::OnClickedClose, UGUIButtonEvent("@Close"));
}

engine::Task<> UITask::OnRefresh() {
    ScreenActions::PlayWindow();
    return engine::Task<>::Completed();
}

void UITask::Start() {
    if (taskZi && levelContent) {
        for (int i = 0; i < kRows; ++i) {
            TaskZi* row = MakeRow(*levelContent);
            row->levelTarget = i + 1;
            row->reward = DataControl::LevelReward[i];
            if (static_cast<size_t>(i % 2) < row->label.size() && row->label[i % 2]) {
                row->label[i % 2]->SetActive(true);
            }
            row->LevelInit();
            row->gameObject()->SetActive(true);
        }
    }
    if (taskZi && eliminationContent) {
        for (int k = 0; k < kRows; ++k) {
            TaskZi* row = MakeRow(*eliminationContent);
            const int32_t target = DataControl::EliminationTarget[k];
            if (row->content) {
                row->content->SetText(TaskZi::MatchingName(target));
                row->content->transform().SetLocalPosition(kMatchingNamePosition);
            }
            row->eliminationTarget = target;
            row->reward = kMatchingReward;
            if (row->num) {
                row->num->SetText(std::to_string(kMatchingReward));
            }
            row->EliminationInit();
            row->gameObject()->SetActive(true);
        }
    }
    OnClickedPassingTasks();
}

TaskZi* UITask::MakeRow(engine::RectTransform& parent) {
    return engine::Instantiate(*taskZi, parent.gameObject(), false);
}

void UITask::OnClickedPassingTasks() {
    ScreenActions::PlayClick();
    SelectTab(passingTasksText.Get(), eliminationText.Get(), levelScrollView.Get(),
              eliminationScrollView.Get());
}

void UITask::OnClickedElimination() {
    ScreenActions::PlayClick();
    SelectTab(eliminationText.Get(), passingTasksText.Get(), eliminationScrollView.Get(),
              levelScrollView.Get());
}

void UITask::SelectTab(engine::Text* chosen, engine::Text* other, engine::ScrollView* shown,
                       engine::ScrollView* hidden) {
    if (switchIcon && chosen != nullptr) {
        engine::Tweens::LocalMoveX(*switchIcon, chosen->transform().localPosition().x, kSwitchSeconds)
            .SetEase(engine::Ease::Linear);
    }
    if (chosen != nullptr) {
        chosen->SetColor(selectColor);
    }
    if (other != nullptr) {
        other->SetColor(uncheckedColor);
    }
    if (shown != nullptr) {
        shown->gameObject()->SetActive(true);
    }
    if (hidden != nullptr) {
        hidden->gameObject()->SetActive(false);
    }
}

void UITask::OnClickedClose() {
    ScreenActions::PlayClick();
    UIFrame::TriggerMessage(EventControl::RdRefresh);
    UIFrame::Hide(this, false).Forget();
}

}  // namespace stockroom
