#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <utility>

#include "ScreensTestSupport.h"
#include "board/GameControl.h"
#include "board/Gd.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "panels/UIFrame.h"
#include "screens/Cs.h"
#include "services/GoldControl.h"
#include "support/ads/FakeSdks.h"

using namespace stockroom;

namespace {

constexpr const char* kTexts[] = {
    "Click goods to move them to the bottom\nslot.",
    "Keep clicking! 3 identical goods will be\neliminated.",
    "Every time you eliminate you can get a\nlot of Cash.",
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one long text, split to fit the line.
    "The money earned by eliminating each\nlevel will be accumulated here.You can withdraw real cash after "
    "passing "
    "the level!",
    "Click here to withdraw your money earned in this level.",
};

// A fresh install past the menu's first-run hint, with the first level opened from Play: the guide
// runs over the board. Taps go through the raycast as a finger's would.
class GuideTest : public screenstest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        engine::PlayerPrefs::SetInt("First", 1);
        OpenGame();
        Click("@Play");
        Run(1.0f);
        ASSERT_TRUE(GameControl::I);
        ASSERT_TRUE(Gd::Instance);
        ASSERT_EQ(GameControl::I->_level, 1);
    }

    Gd& Guide() { return *Gd::Instance; }
    std::string Text() { return Guide().content->text(); }

    std::string TapGood(ItemControl& good) { return TapAt(*good.button->gameObject()); }
    // A tap on the speech bubble, which lets it through to the overlay under it.
    std::string TapMask() { return TapAt(*Guide().tips); }
    // A good of the bottom row that is not one of the tutorial's.
    ItemControl& OtherGood() {
        for (auto& shelf : GameControl::I->rowItems.at(0)->shelves) {
            for (auto& good : shelf->gameItems) {
                if (!GameControl::I->IsGuideGood(*good)) {
                    return *good;
                }
            }
        }
        ADD_FAILURE() << "the bottom row holds only tutorial goods";
        return *GameControl::I->GameItems.at(0);
    }

    // The marker switched on, 1 to 4, or 0 for none; the overlay's hole must follow it.
    int MarkerShown() {
        engine::Image* markers[] = {Guide().stepImage1.Get(), Guide().stepImage2.Get(),
                                    Guide().stepImage3.Get(), Guide().stepImage4.Get()};
        int shown = 0;
        for (int i = 0; i < 4; ++i) {
            if (markers[i]->gameObject()->activeInHierarchy()) {
                EXPECT_EQ(shown, 0) << "two markers shown";
                shown = i + 1;
                EXPECT_EQ(Guide().mask->hole().Get(), &markers[i]->transform());
            }
        }
        EXPECT_EQ(Guide().mask->HoleRect().has_value(), shown != 0);
        return shown;
    }
    float Distance(engine::Image& marker, const engine::RectTransform& target) {
        return glm::distance(glm::vec2(marker.transform().position()), glm::vec2(target.position()));
    }

    int GuideReports() const {
        int count = 0;
        for (const auto& event : analytics->events) {
            count += event == std::make_pair(std::string("GAME_GUIDE"), std::string("GAME_GUIDE_YMWS"));
        }
        return count;
    }
};

TEST_F(GuideTest, TheFirstLevelRunsTheWholeGuideUpToTheCashWindow) {
    Gd& guide = Guide();
    ItemControl* goods[] = {guide.image1.Get(), guide.image2.Get(), guide.image3.Get()};
    for (ItemControl* good : goods) {
        ASSERT_NE(good, nullptr);
        EXPECT_TRUE(GameControl::I->IsGuideGood(*good));
    }
    EXPECT_TRUE(guide.guide->activeInHierarchy());
    EXPECT_TRUE(guide.tips->activeInHierarchy());

    // Text 0 types over 4 s, with the first marker a little below the first good.
    EXPECT_NE(Text(), kTexts[0]);
    Run(4.0f);
    EXPECT_EQ(Text(), kTexts[0]);
    EXPECT_EQ(MarkerShown(), 1);
    glm::vec3 below = goods[0]->transform().position() - guide.stepImage1->transform().position();
    EXPECT_GT(below.y, 0);
    EXPECT_NEAR(glm::length(glm::vec2(below)), below.y, 0.01f);

    // Each marked good takes its tap; any other good is under the overlay, and the tap only
    // finishes the typing.
    struct Moment {
        float typing;
        int text;
        int marker;
    };
    const Moment after[] = {{4.0f, 1, 2}, {10.0f, 2, 3}, {10.0f, 3, 0}};
    for (int pick = 0; pick < 3; ++pick) {
        SCOPED_TRACE(pick);
        EXPECT_EQ(TapGood(OtherGood()), "Dim");
        EXPECT_EQ(GameControl::I->trains.size(), static_cast<size_t>(pick));
        EXPECT_EQ(TapGood(*goods[pick]), "button");
        EXPECT_EQ(guide._index, pick + 1);
        Run(after[pick].typing);
        EXPECT_EQ(Text(), kTexts[after[pick].text]);
        EXPECT_EQ(MarkerShown(), after[pick].marker);
        if (after[pick].marker == 2) {
            EXPECT_LT(Distance(*guide.stepImage2, goods[1]->transform()), 0.01f);
        }
        if (after[pick].marker == 3) {
            EXPECT_LT(Distance(*guide.stepImage3, goods[2]->transform()), 0.01f);
        }
    }
    EXPECT_TRUE(GameControl::I->trains.empty());  // the three Coffee burst

    // With no marker the overlay catches every tap: the mask tap goes on to the cash counter.
    EXPECT_EQ(TapMask(), "Dim");
    EXPECT_EQ(guide._index, 5);
    Run(5.0f);
    EXPECT_EQ(Text(), kTexts[4]);
    EXPECT_EQ(MarkerShown(), 4);
    engine::RectTransform& counter = *GoldControl::Instance->Txmage;
    EXPECT_LT(Distance(*guide.stepImage4, counter), 0.01f);
    EXPECT_EQ(guide.stepImage4->transform().rect().width, counter.rect().width);
    EXPECT_EQ(guide.stepImage4->transform().rect().height, counter.rect().height);

    // The top bar is dimmed with the rest: only the hole on the cash counter's icon takes a tap.
    EXPECT_EQ(TapAt(Find("SetUpButton")), "Shield");
    EXPECT_EQ(TapAt(Find("MoneuyCashOut")), "Shield");
    // The cash counter hides the guide and opens the cash window, which ends the tutorial.
    EXPECT_EQ(TapAt(Find("Canvas/TopBar/CashCounter/Icon")), "Icon");
    Run(0.5f);
    EXPECT_FALSE(guide.gameObject()->activeSelf());
    EXPECT_TRUE(UIFrame::Get<Cs>());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsGuide", -1), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GAME_GUIDE_YMWS", -1), 0);
    EXPECT_EQ(GuideReports(), 1);

    // From now on every board leaves the guide off and picks no longer step it.
    Click("@Close");
    Run(0.5f);
    guide.gameObject()->SetActive(true);
    GameControl::I->Refresh();
    Run(1.0f);
    EXPECT_FALSE(guide.gameObject()->activeSelf());
    EXPECT_EQ(GuideReports(), 1);
    int steps = guide._index;
    ItemControl& good = *GameControl::I->GameItems.at(0);
    good.gameObject()->parent()->GetComponent<ShelfControl>()->OnItemClicked(good);
    Run(0.5f);
    EXPECT_EQ(guide._index, steps);
}

TEST_F(GuideTest, AMaskTapWhileTextZeroTypesShowsItWholeAndStaysOnTheFirstGood) {
    Run(1.0f);
    std::string typed = Text();
    EXPECT_FALSE(typed.empty());
    EXPECT_NE(typed, kTexts[0]);
    EXPECT_EQ(TapMask(), "Dim");
    EXPECT_EQ(Text(), kTexts[0]);
    Run(4.0f);
    EXPECT_EQ(Text(), kTexts[0]);  // the typing stopped where it was, it does not start over
    EXPECT_EQ(Guide()._index, 0);
    EXPECT_EQ(MarkerShown(), 1);
}

TEST_F(GuideTest, PicksPastTheThirdStepToTheCashCounterAndARestartShowsTheLastTextAgain) {
    Gd& guide = Guide();
    for (ItemControl* good : {guide.image1.Get(), guide.image2.Get(), guide.image3.Get()}) {
        TapGood(*good);
        Run(0.5f);
    }
    Run(10.0f);
    ASSERT_EQ(guide._index, 3);
    ASSERT_EQ(Text(), kTexts[3]);

    // A fourth pick before any mask tap only counts; a fifth shows the cash counter step.
    guide.NextStep();
    Run(5.0f);
    EXPECT_EQ(guide._index, 4);
    EXPECT_EQ(Text(), kTexts[3]);
    EXPECT_EQ(MarkerShown(), 0);
    guide.NextStep();
    Run(5.0f);
    EXPECT_EQ(guide._index, 5);
    EXPECT_EQ(Text(), kTexts[4]);
    EXPECT_EQ(MarkerShown(), 4);

    // Further steps and mask taps keep the last text.
    guide.NextStep();
    EXPECT_EQ(TapMask(), "Dim");
    EXPECT_EQ(guide._index, 6);
    EXPECT_EQ(Text(), kTexts[4]);

    // A new level-1 board while the tutorial is not over types the last text again, with the
    // first marker moved onto the new board's first tutorial good.
    GameControl::I->Refresh();
    Run(0.1f);
    ASSERT_TRUE(guide.image1);
    EXPECT_TRUE(guide.gameObject()->activeSelf());
    EXPECT_NE(Text(), kTexts[4]);
    Run(4.0f);
    EXPECT_EQ(Text(), kTexts[4]);
    EXPECT_EQ(guide._index, 6);
    glm::vec3 offset = guide.image1->transform().position() - guide.stepImage1->transform().position();
    EXPECT_GT(offset.y, 0);
    EXPECT_LT(std::abs(offset.x), 0.01f);
}

}  // namespace
