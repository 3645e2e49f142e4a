/*
 * Walks one running game through its reward and result panels and saves a picture of each. Every
 * panel is shown with its data, given time to settle, drawn off screen, then hidden for 0.2 s
 * before the next one is shown. The only check made here is that each PNG is written; what the
 * picture holds is left to the eye.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ScreensTestSupport.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderPass.h"
#include "panels/UIFrame.h"
#include "screens/CoinAward.h"
#include "screens/Pop.h"
#include "screens/SettlSta.h"
#include "screens/Sp.h"
#include "engine/prefs/PlayerPrefs.h"

using namespace stockroom;

namespace {

class Shots : public screenstest::ScreensTest {
protected:
    void Shot(const std::string& name) {
        engine::OffscreenRenderBackend backend;
        engine::RenderPass pass(world, backend);
        pass.RenderNow();
        backend.Submit(pass.lastFrame());
        ASSERT_TRUE(backend.SavePng("/work/wt/rewards-shots/" + name + ".png"));
    }
};

TEST_F(Shots, All) {
    // Both values are stored before the game opens, so that it starts from them.
    engine::PlayerPrefs::SetInt("Level", 1);
    engine::PlayerPrefs::SetInt("First", 1);
    OpenGame();
    Run(0.5f);
    auto win = std::make_shared<CommponentSettlementIndex>();
    win->IsWin = true;
    UIFrame::Show<SettlSta>(win).Forget();
    Run(1.0f);
    Shot("SettlSta-victory");
    UIFrame::Hide<SettlSta>(true).Forget();
    Run(0.2f);
    // IsWin is left at its default here, which leads to the revive and fail pictures instead of
    // the victory one.
    auto lose = std::make_shared<CommponentSettlementIndex>();
    UIFrame::Show<SettlSta>(lose).Forget();
    Run(0.5f);
    Shot("SettlSta-revive");
    // The window stays open: the picture at 0.5 s is the revive offer, the one at 11 s the
    // failure.
    Run(10.5f);
    Shot("SettlSta-fail");
    UIFrame::Hide<SettlSta>(true).Forget();
    Run(0.2f);
    auto cash = std::make_shared<CommponentCoinAwardData>();
    cash->CurrencyType = 1;
    cash->Number = 12;
    cash->Multiple = 2;
    UIFrame::Show<CoinAward>(cash).Forget();
    Run(0.5f);
    Shot("CoinAward-cash");
    UIFrame::Hide<CoinAward>(true).Forget();
    Run(0.2f);
    auto props = std::make_shared<CommponentPropsData>();
    props->PropsType = 1;
    UIFrame::Show<Pop>(props).Forget();
    Run(0.5f);
    Shot("Pop");
    UIFrame::Hide<Pop>(true).Forget();
    Run(0.2f);
    UIFrame::Show<Sp>().Forget();
    Run(0.5f);
    Shot("Sp");
}

}  // namespace
