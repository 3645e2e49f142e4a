#include <gtest/gtest.h>

#include <string>

#include "WindowsTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "screens/UISignIn.h"
#include "screens/Zhu.h"
#include "services/CoinControl.h"

using engine::PlayerPrefs;
using stockroom::DataControl;
using stockroom::UISignIn;
using namespace std::chrono;

namespace {

class SignInTest : public screenstest::WindowsTest {
protected:
    UISignIn& OpenSignIn() {
        OpenGame();
        return Open<UISignIn>("@SignIn");
    }
    static std::string Day(int index) { return "Day" + std::to_string(index + 1); }
    // Which day is highlighted and which are masked, as "h" for the due day, "m" for a masked one
    // and "." otherwise, for the first six days.
    static std::string View(UISignIn& window) {
        std::string view;
        for (int i = 0; i < 6; ++i) {
            auto* image = window.item[i]->gameObject()->GetComponent<engine::Image>();
            bool due = image->sprite() == window.itemState[1].asset;
            bool masked = window.mask[i]->activeSelf();
            view += due && !masked ? 'h' : masked && !due ? 'm' : due ? '!' : '.';
        }
        return view;
    }
    int Coins() { return DataControl::GetCoinsNumber(); }
};

TEST_F(SignInTest, AFreshInstallHighlightsDayOneAndTakingItPaysAHundredAndMasksIt) {
    UISignIn& window = OpenSignIn();
    EXPECT_EQ(View(window), "h.....");
    EXPECT_FALSE(window.mask[6]->activeSelf());
    Click(Day(0));
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 100);
    EXPECT_EQ(DataControl::GetSignin(), 1);
    EXPECT_EQ(View(window), "mh....");
    Run(1.0f);  // the coins fly into the counter and the burst plays
    EXPECT_EQ(stockroom::CoinControl::Instance->number(), 100.0f);

    // A second click the same day, on the next day or on the one just taken, only says so.
    Click(Day(1));
    EXPECT_EQ(Hint(), UISignIn::kTakenTodayHint);
    LetHintGo();
    Click(Day(0));
    EXPECT_EQ(Hint(), UISignIn::kTakenTodayHint);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(DataControl::GetSignin(), 1);
}

TEST_F(SignInTest, SevenDaysPayTheirRewardsAndTheEighthStartsTheCycleAgain) {
    UISignIn& window = OpenSignIn();
    const int rewards[] = {100, 200, 300, 400, 500, 600, 1000};
    int total = 0;
    for (int day = 0; day < 7; ++day) {
        Click(Day(day));
        total += rewards[day];
        EXPECT_EQ(Coins(), total) << "day " << day + 1;
        now += hours(24);
        Run(1.5f);
    }
    EXPECT_EQ(total, 3100);
    EXPECT_EQ(DataControl::GetSignin(), 0);
    EXPECT_EQ(View(window), "h.....");
    Click(Day(0));
    EXPECT_EQ(Coins(), 3200);
}

// While a sign-in is due only the highlighted day pays: a taken day answers nothing, a day still
// to come a short hint.
TEST_F(SignInTest, OnlyTheDueDayPaysAndOtherDaysAnswerWithNothingOrAHint) {
    UISignIn& window = OpenSignIn();
    Click(Day(0));
    now += hours(24);
    Run(3.0f);

    Click(Day(0));
    EXPECT_EQ(Hint(), "");
    Click(Day(3));
    EXPECT_EQ(Hint(), "Day 4 is not due yet");
    Click(Day(6));
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(DataControl::GetSignin(), 1);
    EXPECT_EQ(View(window), "mh....");

    Click(Day(1));
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(View(window), "mmh...");
}

TEST_F(SignInTest, ClosingRedrawsTheMenuDotsAndHidesTheWindow) {
    OpenSignIn();
    Click(Day(0));
    auto menu = stockroom::UIFrame::Get<stockroom::Zhu>();
    EXPECT_TRUE(menu->signinRd->activeSelf());
    Click("@Close");
    EXPECT_FALSE(menu->signinRd->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(IsShown(stockroom::PanelType::Of<UISignIn>()));
}

}  // namespace
