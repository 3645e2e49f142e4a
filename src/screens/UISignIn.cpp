/*
 * Runs the daily sign-in window. OnCreate wires each item's button to OnClickSignInAward, and Init
 * repaints the days from the stored sign-in index on each refresh and after each claim attempt. A
 * click passes the daily check and then the due-day check before the day and its coins are stored
 * together. Closing sends the refresh message that the home screen's red dots listen to.
 */
#include "screens/UISignIn.h"

#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "services/DataControl.h"
#include "services/EventControl.h"
#include "services/RewardEffects.h"
#include "services/StoreDecision.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(UISignIn, "stockroom.UISignIn") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("item", &UISignIn::item, engine::Required);
    c.Field("mask", &UISignIn::mask, engine::Required);
    c.Field("itemState", &UISignIn::itemState, engine::Required);
    c.Method("OnClickSignInAward", &UISignIn::OnClickSignInAward);
    c.Method("OnClickedClose", &UISignIn::OnClickedClose, UGUIButtonEvent("@Close"));
    c.Method("OnClickedSignInState", &UISignIn::OnClickedSignInState);
}

engine::Task<> UISignIn::OnCreate() {
    engine::Ref<UISignIn> self(this);
    for (size_t i = 0; i < item.size(); ++i) {
        engine::Button* button = item[i]->gameObject()->GetComponent<engine::Button>();
        if (button == nullptr) {
            continue;
        }
        // The listener holds a reference it can test, not a bare this, and copies i so that each
        // button keeps its own day.
        button->onClick().AddListener([self, i] {
            if (self) {
                self->OnClickSignInAward(static_cast<int>(i));
            }
        });
    }
    return engine::Task<>::Completed();
}

engine::Task<> UISignIn::OnRefresh() {
    ScreenActions::PlayWindow();
    Init();
    return engine::Task<>::Completed();
}

void UISignIn::Init() {
    const int32_t due = DataControl::GetSignin();
    // The bound leaves out the last item, and an empty list runs no pass. With due at 2, items 0
    // and 1 are masked, item 2 gets sprite 1 and the others get sprite 0.
    for (int i = 0; i + 1 < static_cast<int>(item.size()); ++i) {
        if (i < static_cast<int>(mask.size())) {
            mask[i]->SetActive(i < due);
        }
        engine::Image* image = item[i]->gameObject()->GetComponent<engine::Image>();
        const size_t state = i == due ? 1 : 0;
        if (image != nullptr && state < itemState.size()) {
            image->SetSprite(itemState[state].asset);
        }
    }
}

void UISignIn::OnClickSignInAward(int index) {
    ScreenActions::PlayClick();
    // Checked before the index, so that once today's sign-in is taken each day gives the same
    // answer.
    if (!DataControl::GetIsSignin()) {
        ScreenActions::Hint(kTakenTodayHint);
        return;
    }
    const int32_t due = DataControl::GetSignin();
    if (index != due) {
        if (index > due) {
            ScreenActions::Hint(NotYetHint(index));
        }
        return;
    }
    // Looked up before the decision runs, so the amount belongs to the day that was clicked. Index
    // 6 pays 1000; an index outside the table pays 0.
    const int32_t award = due >= 0 && due < static_cast<int32_t>(_award.size()) ? _award[due] : 0;
    // The day and its coins are one decision: both are stored or neither is.
    const bool stored = StoreDecision::Run("sign-in", [award] {
        DataControl::SetSignin();
        ScreenActions::AddCoins(award);
    });
    // Effects wait for the stored result, so a refused sign-in shows no flying coins. Init below
    // runs either way and repaints from what is stored.
    if (stored && RewardEffects::Instance) {
        if (index >= 0 && index < static_cast<int>(item.size())) {
            RewardEffects::Instance->FlyJbAnimation(item[index]->position(), nullptr);
        }
        RewardEffects::Instance->PlayJbBurst(kBurstAnimation);
    }
    Init();
}

void UISignIn::OnClickedClose() {
    ScreenActions::PlayClick();
    UIFrame::TriggerMessage(EventControl::RdRefresh);
    UIFrame::Hide(this, false).Forget();
}

std::string UISignIn::NotYetHint(int index) {
    // Indexes start at 0 and the player's days at 1: index 4 reads "Day 5 is not due yet".
    return "Day " + std::to_string(index + 1) + " is not due yet";
}

}  // namespace stockroom
