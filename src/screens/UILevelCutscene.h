#pragma once

#include "engine/async/Task.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/UIBase.h"

namespace stockroom {

// The banner between levels: slides in with the coming level's number, rests, slides out and hides
// its window, 1.9 s in all. After the second passed level it offers the rating window, once per
// installation.
class UILevelCutscene : public UIBase {
    ENGINE_CLASS(UILevelCutscene, UIBase)
public:
    static constexpr float kStartX = -1000.0f;
    static constexpr float kEndX = 1000.0f;
    static constexpr float kInSeconds = 0.4f;
    static constexpr float kRestSeconds = 1.0f;
    static constexpr float kOutSeconds = 0.5f;

    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::RectTransform> levelContainer;
    engine::Ref<engine::Image> levelImage;

    // The banner slides to the middle, then "Hide" is called a second later.
    void Move();
    // The banner slides out; then the rating offer, and the window hides itself.
    void Hide();

protected:
    engine::Task<> OnRefresh() override;
};

}  // namespace stockroom
