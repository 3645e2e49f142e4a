#pragma once

#include <any>
#include <string>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/UIBase.h"

namespace stockroom {

// The main menu: opens the sign-in, shop, task and cash-out windows and the game screen, shows the
// red dots on the sign-in and task buttons and the gift-card progress, and on the very first run
// types out a cash-out hint that leads into the tutorial guide objects.
class Zhu : public UIBase {
    ENGINE_CLASS(Zhu, UIBase)
public:
    static constexpr float kHintTypingSeconds = 6.0f;
    static constexpr float kHintCompleteSeconds = 5.8f;
    // How long after the menu opens the game screen's pictures start decoding in the background:
    // late enough to leave the menu's opening frames alone, early enough for a quick Play.
    static constexpr float kGamePicturesAfterSeconds = 0.5f;
    // The typed text, and the one set at once on an early press (one space more between the
    // quotes).
    static const std::string kHintTyped;
    static const std::string kHintComplete;

    engine::Ref<engine::GameObject> signinRd;
    engine::Ref<engine::GameObject> taskRd;
    engine::Ref<engine::GameObject> txRd;
    engine::Ref<engine::GameObject> luckyRd;  // red dot on the lucky wheel while its free spin is due
    engine::Ref<engine::SkeletonAnimation> signin;
    engine::Ref<engine::SkeletonAnimation> task;
    engine::Ref<engine::SkeletonAnimation> tx;
    engine::Ref<engine::GameObject> txHint;
    engine::Ref<engine::Text> txHintText;
    engine::Ref<engine::RectTransform> txHintIcon;
    engine::Ref<engine::Image> txProgressBar;
    int32_t num = 0;
    engine::Ref<engine::GameObject> guide;
    engine::Ref<engine::GameObject> guideSz;

    void OnClickedSigIn();
    void OnClickedShop();
    void OnClickedLuckyGame();
    void OnClickedTask();
    void OnClickedTX();
    void OnClickedPlay();
    void OnClickedNext();
    // The red dots, their animations and the gift-card progress; `msg` is ignored.
    void Refresh(const std::any& msg);
    // The hint's text is complete: one step on, and the "next" marker shows.
    void Test();

    // Whether any of the forty tasks has its reward waiting: a passing task whose level count is
    // reached, or a matching task whose triple count is, not yet claimed.
    static bool AnyTaskClaimable();
    // What Play does after its click: the first press is reported once, and the game screen is
    // asked for. The task rows' "Go on" starts the next level the same way.
    static void StartNextLevel();

protected:
    engine::Task<> OnCreate() override;
    engine::Task<> OnRefresh() override;

private:
    void StartHint();
    static void SetDotAnimation(const engine::Ref<engine::SkeletonAnimation>& skeleton, bool on);

    engine::Tween typing_;
};

}  // namespace stockroom
