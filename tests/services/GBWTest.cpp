/*
 * Checks the component that closes a window when its backdrop is tapped. The fixture registers a
 * handler that builds a window with a full-size backdrop, and the tests send taps through an input
 * module and step the world so that they take effect. One test follows a window from Show through
 * the tap to its hidden state; the other taps a backdrop that has no window above it.
 */
#include <gtest/gtest.h>

#include <string>

#include "ServicesTestSupport.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModule.h"
#include "engine/util/Log.h"
#include "panels/PanelAsset.h"
#include "panels/PanelType.h"
#include "panels/UIBase.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "services/GBW.h"
#include "support/panels/PanelRoot.h"

using engine::GameObject;
using stockroom::GBW;
using stockroom::UIBase;
using stockroom::UIFrame;

namespace gbwtest {

// A window whose backdrop closes it.
class BackdropWindow : public UIBase {
    ENGINE_CLASS(BackdropWindow, UIBase)
};

}  // namespace gbwtest

ENGINE_REGISTER_CLASS(gbwtest::BackdropWindow, "tests.BackdropWindow") {
    c.Declare(stockroom::UILayerDeclaration::Of<stockroom::WindowLayer>());
}

namespace {

using gbwtest::BackdropWindow;

class GBWTest : public servicestest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testsupport::PanelRoot manager;

        UIFrame::OnAssetRequest.Add(UIFrame::AssetRequestHandler::Keyed(
            "tests.Backdrop", [](stockroom::PanelType) -> engine::Task<stockroom::PanelAsset> {
                auto* window = GameObject::Create("BackdropWindow");
                window->SetActive(false);
                // Anchors at opposite corners with no extra size make the window fill its parent.
                // The backdrop does the same inside it, so a tap within the window's area lands on
                // the backdrop.
                window->transform().SetAnchors({0, 0}, {1, 1});
                window->transform().SetSizeDelta({0, 0});
                // Keeps the instance alive when the window is hidden, which the test relies on
                // when it looks at the window after the tap.
                window->AddComponent<BackdropWindow>()->autoDestroy = false;
                auto* backdrop = GameObject::Create("Backdrop", window);
                backdrop->transform().SetAnchors({0, 0}, {1, 1});
                backdrop->transform().SetSizeDelta({0, 0});
                backdrop->AddComponent<engine::Image>();
                backdrop->AddComponent<GBW>();
                co_return stockroom::PanelAsset(window);
            }));
    }

    void Tap(glm::vec2 canvasPoint) {
        // The input module works in screen positions, so the canvas point is converted first.
        input.Tap(engine::Canvas::CanvasToScreen(canvasPoint));
        world.Step(kStep);
    }

    // Bound to the base fixture's world, which is constructed before this member and destroyed
    // after it.
    engine::InputModule input{world};
};

TEST_F(GBWTest, TappingTheBackdropHidesItsWindowWithoutDestroyingIt) {
    engine::Task<engine::Ref<BackdropWindow>> shown = UIFrame::Show<BackdropWindow>();
    Run(0.3f);
    // Showing takes several frames. The result is read only once the task is known to have
    // finished well, and the test stops here otherwise.
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
    engine::Ref<BackdropWindow> window = shown.Result();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->gameObject()->activeSelf());

    Tap({0, 0});
    Run(0.2f);
    ASSERT_TRUE(window) << "hidden, not destroyed: the window keeps its instance";
    EXPECT_FALSE(window->gameObject()->activeSelf());
    // Get still returns the hidden window, so finding an instance does not mean that it is on
    // screen.
    EXPECT_EQ(UIFrame::Get<BackdropWindow>(), window);
}

TEST_F(GBWTest, ABackdropWithoutAPanelAboveItSaysSo) {
    engine::CapturingLogSink log;
    auto* canvas = world.Find("Canvas");
    // Placed directly under the canvas, so its parent is no panel. The tap then has nothing to
    // close and must leave a message in the log.
    auto* loose = GameObject::Create("Loose", canvas);
    loose->transform().SetAnchors({0, 0}, {1, 1});
    loose->transform().SetSizeDelta({0, 0});
    loose->AddComponent<engine::Image>();
    loose->AddComponent<GBW>();
    Tap({0, 0});
    EXPECT_TRUE(log.Contains("its parent carries no panel to close"));
}

}  // namespace
