/*
 * Asks for a rating and closes on either answer. Choosing a star changes the drawing and
 * _starIndex only; confirming opens the store page whichever star is chosen.
 */
#include "screens/CommentPF.h"

#include "ads/BuildSettings.h"
#include "engine/core/GameObject.h"
#include "engine/platform/BrowserOpener.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"

namespace stockroom {

namespace {

// The star chosen when the window opens: the fifth.
constexpr int32_t kFirstStarIndex = 4;

}  // namespace

// OnClick_Star is registered without a button event because it needs the star's index as an
// argument.
ENGINE_REGISTER_CLASS(CommentPF, "stockroom.CommentPF") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("star", &CommentPF::star, engine::Required);
    c.Field("_starIndex", &CommentPF::_starIndex);
    c.Method("OnClickedConfrm", &CommentPF::OnClickedConfrm, UGUIButtonEvent("@Confrm"));
    c.Method("OnClickedLater", &CommentPF::OnClickedLater, UGUIButtonEvent("@Later"));
    c.Method("OnClick_Star", &CommentPF::OnClick_Star);
}

// Runs once per instance, so a window reopened from a kept instance still has the last chosen
// index.
engine::Task<> CommentPF::OnCreate() {
    _starIndex = kFirstStarIndex;
    return engine::Task<>::Completed();
}

engine::Task<> CommentPF::OnRefresh() {
    ScreenActions::PlayWindow();
    return engine::Task<>::Completed();
}

void CommentPF::OnClickedConfrm() {
    OpenToSamsungMarket();
    ScreenActions::PlayClick();
    UIFrame::Hide(this, false).Forget();
}

void CommentPF::OnClickedLater() {
    ScreenActions::PlayClick();
    UIFrame::Hide(this, false).Forget();
}

// The first child is the "not chosen" mark, so it is on for stars above num: with num 2, the marks
// of stars 0 to 2 go off and those of 3 and 4 go on. A star without children is skipped.
void CommentPF::OnClick_Star(int num) {
    ScreenActions::PlayClick();
    _starIndex = num;
    for (size_t i = 0; i < star.size(); ++i) {
        if (star[i]->gameObject()->childCount() > 0) {
            star[i]->gameObject()->GetChild(0)->SetActive(static_cast<int>(i) > num);
        }
    }
}

void CommentPF::OpenToSamsungMarket() {
    engine::BrowserOpener::Current().Open(StoreAddress());
}

std::string CommentPF::StoreAddress() {
    return std::string(settings::kStoreHost) + "/store/apps/details?id=" + settings::kPackageId;
}

}  // namespace stockroom
