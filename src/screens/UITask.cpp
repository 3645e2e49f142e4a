/*
 * Builds and switches the two tabs of the task list. Start clones the row template into both
 * contents, fills each row and activates it, then opens the passing tab. Tab buttons share
 * SelectTab, which moves the marker, recolours the titles and swaps the scroll views. Leaving by
 * the close button or by a row's "Go on" takes the same closing path, which also tells the home
 * screen to refresh.
 */
#include "screens/UITask.h"

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/render/ColorSerialTraits.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tweens.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "screens/Zhu.h"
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
    c.Field("switchIcon", &UITask::switchIcon, engine::Required);
    c.Field("passingTasksText", &UITask::passingTasksText, engine::Required);
    c.Field("eliminationText", &UITask::eliminationText, engine::Required);
    c.Field("levelScrollView", &UITask::levelScrollView, engine::Required);
    c.Field("eliminationScrollView", &UITask::eliminationScrollView, engine::Required);
    c.Field("levelContent", &UITask::levelContent, engine::Required);
    c.Field("eliminationContent", &UITask::eliminationContent, engine::Required);
    c.Field("taskZi", &UITask::taskZi, engine::Required);
    c.Method("OnClickedPassingTasks", &UITask::OnClickedPassingTasks, UGUIButtonEvent("@PassingTasks"));
    c.Method("OnClickedElimination", &UITask::OnClickedElimination, UGUIButtonEvent("@Elimination"));
    c.Method("OnClickedClose", &UITask::OnClickedClose, UGUIButtonEvent("@Close"));
}

engine::Task<> UITask::OnRefresh() {
    ScreenActions::PlayWindow();
    return engine::Task<>::Completed();
}

void UITask::Start() {
    for (int i = 0; i < kRows; ++i) {
        TaskZi* row = MakeRow(*levelContent);
        // Row i asks for i + 1 levels, so the twenty rows cover levels 1 to 20. Target and reward
        // must be set before LevelInit, which turns them into text and fill.
        row->levelTarget = i + 1;
        row->reward = DataControl::LevelReward[i];
        // Even rows switch on the first background and odd rows the second; a template with fewer
        // backgrounds just goes without.
        if (static_cast<size_t>(i % 2) < row->label.size()) {
            row->label[i % 2]->SetActive(true);
        }
        row->LevelInit();
        // Activation comes last because it runs the row's OnEnable, which reads the name and fill
        // written above to choose its button.
        row->gameObject()->SetActive(true);
    }
    for (int k = 0; k < kRows; ++k) {
        TaskZi* row = MakeRow(*eliminationContent);
        const int32_t target = DataControl::EliminationTarget[k];
        // This name is also the storage key, and Zhu builds the same text to look for claimable
        // tasks. A change of wording on one side alone would make the two read different keys.
        row->content->SetText(TaskZi::MatchingName(target));
        row->content->transform().SetLocalPosition(kMatchingNamePosition);
        row->eliminationTarget = target;
        row->reward = kMatchingReward;
        row->num->SetText(std::to_string(kMatchingReward));
        row->EliminationInit();
        row->gameObject()->SetActive(true);
    }
    // Goes through the button's handler, so tab state is set up in one place; PlayClick runs here
    // as well.
    OnClickedPassingTasks();
}

// The template is inactive, and so is its clone, which gives Start time to fill the row before
// OnEnable runs.
TaskZi* UITask::MakeRow(engine::RectTransform& parent) {
    return engine::Instantiate(*taskZi, parent.gameObject(), false);
}

void UITask::OnClickedPassingTasks() {
    ScreenActions::PlayClick();
    SelectTab(*passingTasksText, *eliminationText, *levelScrollView, *eliminationScrollView);
}

void UITask::OnClickedElimination() {
    ScreenActions::PlayClick();
    SelectTab(*eliminationText, *passingTasksText, *eliminationScrollView, *levelScrollView);
}

void UITask::SelectTab(engine::Text& chosen, engine::Text& other, engine::ScrollView& shown,
                       engine::ScrollView& hidden) {
    // The marker's local x is driven to the title's local x, so the two line up only while their
    // parents share one coordinate space.
    engine::Tweens::LocalMoveX(*switchIcon, chosen.transform().localPosition().x, kSwitchSeconds)
        .SetEase(engine::Ease::Linear);
    chosen.SetColor(selectColor);
    other.SetColor(uncheckedColor);
    shown.gameObject()->SetActive(true);
    hidden.gameObject()->SetActive(false);
}

void UITask::OnClickedClose() {
    ScreenActions::PlayClick();
    UIFrame::TriggerMessage(EventControl::RdRefresh);
    UIFrame::Hide(this, false).Forget();
}

void UITask::GoOn() {
    // Closing already plays the click, which is why TaskZi::OnClickedGoOn plays none.
    // StartNextLevel is static and needs no home screen instance.
    OnClickedClose();
    Zhu::StartNextLevel();
}

}  // namespace stockroom
