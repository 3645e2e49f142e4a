/*
 * Shows how many gift-card pieces are stored against the hundred that make a card, once as a bar
 * fill and once as text. OnRefresh reads the count once for both, so they agree. Neither button
 * changes stored data: one answers with a hint, the other hides the window.
 */
#include "screens/TXC.h"

#include <string>

#include "ads/AnalyticsControl.h"
#include "board/GameControl.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "services/DataControl.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(TXC, "stockroom.TXC") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("progressBar", &TXC::progressBar, engine::Required);
    c.Field("progressBarText", &TXC::progressBarText, engine::Required);
    c.Method("OnClickedCO", &TXC::OnClickedCO, UGUIButtonEvent("@CO"));
    c.Method("OnClickedClose", &TXC::OnClickedClose, UGUIButtonEvent("@Close"));
}

engine::Task<> TXC::OnRefresh() {
    ScreenActions::PlayWindow();
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "ZS");
    const int32_t pieces = DataControl::GetTxCardNumber();
    // Both sides are cast because an integer division would give 0 for each count below 100. With
    // 37 pieces the bar fills to 0.37 and the text reads "37/100".
    progressBar->SetFillAmount(static_cast<float>(pieces) / static_cast<float>(kPiecesPerCard));
    progressBarText->SetText(std::to_string(pieces) + "/" + std::to_string(kPiecesPerCard));
    return engine::Task<>::Completed();
}

void TXC::OnClickedCO() {
    ScreenActions::PlayClick();
    ScreenActions::Hint(kCashOutHint);
}

void TXC::OnClickedClose() {
    ScreenActions::PlayClick();
    UIFrame::Hide(this, false).Forget();
}

}  // namespace stockroom
