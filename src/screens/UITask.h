#pragma once

#include "engine/async/Task.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "panels/UIBase.h"
#include "screens/TaskZi.h"

namespace stockroom {

// The task list: two tabs of twenty tasks, passing (levels passed) and matching (triples made),
// each in a scroll view. The rows are built once per window instance, on its first frame.
class UITask : public UIBase {
    ENGINE_CLASS(UITask, UIBase)
public:
    static constexpr int kRows = 20;
    static constexpr float kSwitchSeconds = 0.15f;
    static constexpr int32_t kMatchingReward = 3;

    engine::Color selectColor = engine::Color::White();
    engine::Color uncheckedColor = engine::Color::White();
    engine::Ref<engine::RectTransform> switchIcon;
    engine::Ref<engine::Text> passingTasksText;
    engine::Ref<engine::Text> eliminationText;
    engine::Ref<engine::ScrollView> levelScrollView;
    engine::Ref<engine::ScrollView> eliminationScrollView;
    engine::Ref<engine::RectTransform> levelContent;
    engine::Ref<engine::RectTransform> eliminationContent;
    // The row template, inactive, its fill at 0.
    engine::Ref<TaskZi> taskZi;

    void Start() override;

    void OnClickedPassingTasks();
    void OnClickedElimination();
    void OnClickedClose();
    // An unfinished row's "Go on": the list closes as by its close button and the next level
    // starts as by Play.
    void GoOn();

protected:
    engine::Task<> OnRefresh() override;

private:
    TaskZi* MakeRow(engine::RectTransform& parent);
    void SelectTab(engine::Text& chosen, engine::Text& other, engine::ScrollView& shown,
                   engine::ScrollView& hidden);
};

}  // namespace stockroom
