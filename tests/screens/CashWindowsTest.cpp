/*
 * Opens the two cash-out windows, Cs and TXC, by clicking their entry points in a running game,
 * and compares what they show with the stored balances. Balances are written to PlayerPrefs before
 * the window that reads them opens. The cash-out buttons are expected to answer with a hint and
 * leave the balance as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "WindowsTestSupport.h"
#include "board/Gd.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "screens/Cs.h"
#include "screens/TXC.h"
#include "services/GoldControl.h"

using engine::PlayerPrefs;
using stockroom::Cs;
using stockroom::PanelType;
using stockroom::TXC;

namespace {

class CashWindowsTest : public screenstest::WindowsTest {
protected:
    int FirstShowReports() const {
        int count = 0;
        for (const auto& event : analytics->events) {
            // Adding the comparison's bool counts exact matches of event and parameter.
            count += event == std::make_pair(std::string("GAME_GUIDE"), std::string("GAME_GUIDE_YMWS"));
        }
        return count;
    }
    bool CounterHintShown() { return stockroom::GoldControl::Instance->hint->activeSelf(); }
};

TEST_F(CashWindowsTest, TheFirstShowFromTheCounterEndsTheGuideReportsOnceAndShowsWholeDollars) {
    PlayerPrefs::SetInt("Money", 15);
    OpenGame();
    auto* guide = engine::GameObject::Create("Guide")->AddComponent<stockroom::Gd>();
    ASSERT_TRUE(stockroom::Gd::Instance);
    Cs& window = Open<Cs>("CashCounter");
    EXPECT_EQ(Lines(engine::LogLevel::Info, "打开提现"), 1);
    EXPECT_FALSE(guide->gameObject()->activeSelf());
    EXPECT_TRUE(CounterHintShown());
    // The default of -1 tells a stored value from a missing key, which matters most for the 0
    // expected next.
    EXPECT_EQ(PlayerPrefs::GetInt("IsGuide", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GAME_GUIDE_YMWS", -1), 0);
    EXPECT_EQ(FirstShowReports(), 1);
    EXPECT_EQ(window.csText->text(), "$15");

    Click("@Close");
    Run(0.3f);
    EXPECT_FALSE(IsShown(PanelType::Of<Cs>()));
    Run(5.0f);
    EXPECT_FALSE(CounterHintShown());

    // Once the tutorial is over the counter leaves the guide alone.
    guide->gameObject()->SetActive(true);
    Open<Cs>("CashCounter");
    EXPECT_TRUE(guide->gameObject()->activeSelf());
    EXPECT_EQ(FirstShowReports(), 1);
}

TEST_F(CashWindowsTest, TheCashOutButtonOnlyAnswersWithItsHint) {
    PlayerPrefs::SetInt("Money", 5000);
    OpenGame();
    Open<Cs>("CashCounter");
    Click("@Cs");
    EXPECT_EQ(Hint(), "Didn't complete level");
    // Even 5000 is neither paid out nor reduced.
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5000);
}

struct CardCase {
    int pieces;
    float fill;
    const char* text;
};

TEST_F(CashWindowsTest, TheGiftCardWindowShowsPiecesOutOfAHundred) {
    OpenGame();
    // The bar stops at full while the text does not: 150 pieces give 150/100 = 1.5, shown as a
    // fill of 1.0 beside "150/100".
    for (const CardCase& c :
         {CardCase{0, 0.0f, "0/100"}, CardCase{37, 0.37f, "37/100"}, CardCase{150, 1.0f, "150/100"}}) {
        PlayerPrefs::SetInt("TxCardNumber", c.pieces);
        TXC& window = Open<TXC>("@TX");
        EXPECT_FLOAT_EQ(window.progressBar->fillAmount(), c.fill) << c.pieces;
        EXPECT_EQ(window.progressBarText->text(), c.text);
        // The window is closed and given time to hide, so the next case opens it anew with its own
        // number.
        Click("@Close");
        Run(0.3f);
        EXPECT_FALSE(IsShown(PanelType::Of<TXC>()));
    }
}

TEST_F(CashWindowsTest, TheGiftCardCashOutOnlyAnswersWithItsHint) {
    // More than the hundred pieces the window counts towards, and the answer is still the hint.
    PlayerPrefs::SetInt("TxCardNumber", 150);
    OpenGame();
    Open<TXC>("@TX");
    Click("@CO");
    EXPECT_EQ(Hint(), "Amazon card insufficient");
    EXPECT_EQ(PlayerPrefs::GetInt("TxCardNumber"), 150);
}

}  // namespace
