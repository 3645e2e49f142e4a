#pragma once

#include "engine/anim/SkeletonAnimation.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Text.h"
#include "panels/ComponentBF.h"
#include "services/CommponentSettlementIndex.h"

namespace stockroom {

// The window that closes every level: the victory view with its coin shower, or the revive view
// that counts down ten seconds and offers to undo the last pick for a rewarded ad, turning into
// the fail view with its restart. The board hands it what "next level", "restart" and a revive do.
// It plays no window sound: the board has just played the win or fail sound.
class SettlSta : public ComponentBF<CommponentSettlementIndex> {
    ENGINE_CLASS(SettlSta, ComponentBF<CommponentSettlementIndex>)
public:
    static constexpr float kBounceSeconds = 0.4f;
    static constexpr float kShowerDelay = 0.6f;
    static constexpr int kCountdownSeconds = 10;
    static constexpr const char* kShowerAnimation = "animation";

    engine::Ref<engine::GameObject> victoryImage;
    engine::Ref<engine::Text> victoryLevel;
    engine::Ref<engine::SkeletonAnimation> victorySkeleton;
    engine::Ref<engine::GameObject> resurrectionImage;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::GameObject> failImage;
    engine::Ref<engine::Text> failText;
    engine::Ref<engine::Text> levelText;

    void OnClickedResurrection();
    // Also the end of the countdown: the revive view gives way to the fail view.
    void OnClickedCancel();
    void OnClickedRestart();
    void OnClickedNextLevel();
    // The coin shower over the victory view, shown while it plays.
    void PlayJbAnimation();
    // Closes the window and slides in the banner of the level now to be played.
    void Hide();

    void OnEnable() override;

protected:
    engine::Task<> OnRefresh() override;

private:
    void StateWindow();
    void HideAnimation();
    engine::Routine Test();
    // Runs ResultAction and closes with the banner, once per showing.
    void Leave();

    // Counts the showings, so that a revive ad paid after the window has moved on does nothing.
    int showing_ = 0;
    engine::RoutineHandle countdownRoutine_;
    bool decided_ = false;
};

}  // namespace stockroom
