/*
 * Plays the level banner as a chain of callbacks: OnRefresh sets the text and start position, Move
 * slides the banner in and schedules Hide, and Hide slides it out and closes the window. Each
 * callback checks its reference first, because the window may be destroyed while a tween or the
 * pause is running.
 */
#include "screens/UILevelCutscene.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "services/DataControl.h"

namespace stockroom {

namespace {

constexpr const char* kCommentKey = "Comment";
// Passed levels after which the rating window is offered.
constexpr int32_t kRatingLevel = 2;

}  // namespace

ENGINE_REGISTER_CLASS(UILevelCutscene, "stockroom.UILevelCutscene") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("levelText", &UILevelCutscene::levelText, engine::Required);
    c.Field("levelContainer", &UILevelCutscene::levelContainer, engine::Required);
    c.Field("levelImage", &UILevelCutscene::levelImage);
    c.Method("Move", &UILevelCutscene::Move);
    c.Method("Hide", &UILevelCutscene::Hide);
}

engine::Task<> UILevelCutscene::OnRefresh() {
    // The stored level counts passed levels, so with 2 passed the banner reads "Level 3".
    levelText->SetText("Level " + std::to_string(DataControl::GetLevel() + 1));
    glm::vec3 p = levelContainer->localPosition();
    // The previous showing left the container at kEndX. Without this reset the banner would slide
    // in from the wrong side.
    levelContainer->SetLocalPosition({kStartX, p.y, 0});
    Move();
    return engine::Task<>::Completed();
}

void UILevelCutscene::Move() {
    engine::Ref<UILevelCutscene> self(this);
    engine::Tweens::LocalMoveX(*levelContainer, 0, kInSeconds).OnComplete([self] {
        if (self) {
            self->Invoke("Hide", kRestSeconds, [self] {
                if (self) {
                    self->Hide();
                }
            });
        }
    });
}

void UILevelCutscene::Hide() {
    engine::Ref<UILevelCutscene> self(this);
    engine::Tweens::LocalMoveX(*levelContainer, kEndX, kOutSeconds).OnComplete([self] {
        if (!self) {
            return;
        }
        if (DataControl::GetLevel() == kRatingLevel && !engine::PlayerPrefs::HasKey(kCommentKey)) {
            // Only the key's presence is tested, not its value. It is written as the offer is
            // made, so closing the rating window unanswered still uses up the offer.
            engine::PlayerPrefs::SetInt(kCommentKey, 1);
            ScreenActions::ShowPanel("CommentPF");
        }
        UIFrame::Hide(self.Get(), false).Forget();
    });
}

}  // namespace stockroom
