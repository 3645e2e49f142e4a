#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "WindowsTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputModule.h"
#include "panels/ComponentBF.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/GameNr.h"
#include "screens/TaskZi.h"
#include "screens/UITask.h"
#include "screens/Zhu.h"
#include "services/AddressableManager.h"
#include "services/CommponentCoinAwardData.h"

using engine::PlayerPrefs;
using stockroom::CommponentCoinAwardData;
using stockroom::DataControl;
using stockroom::PanelType;
using stockroom::TaskZi;
using stockroom::UIFrame;
using stockroom::UITask;

namespace {

// Stands in for the reward window while this build has none: it only keeps the record it is
// shown with.
class RewardWindowStandIn : public stockroom::ComponentBF<CommponentCoinAwardData> {};

// The reward window class, the stand-in registered under its name when the build has no other.
PanelType RewardWindow() {
    // A static, so the lookup and any registration happen once per process, however many tests ask
    // for the class.
    static const engine::ClassInfo* info = [] {
        if (const engine::ClassInfo* real = engine::ClassRegistry::Find("CoinAward")) {
            return real;
        }
        return &engine::ClassRegistry::Register<RewardWindowStandIn,
                                                stockroom::ComponentBF<CommponentCoinAwardData>>(
            "tests.CoinAward", [](engine::ClassBuilder<RewardWindowStandIn>& c) {
                // Shown as a window, above the task list that opens it.
                c.Declare(stockroom::UILayerDeclaration::Of<stockroom::WindowLayer>());
            });
    }();
    return PanelType(info);
}

class TaskTest : public screenstest::WindowsTest {
protected:
    // After the main scene's own handler, which it replaces as the one awaited.
    void ServeRewardWindow() {
        // Copied into the handler, which is still called after this function has returned.
        const PanelType reward = RewardWindow();
        UIFrame::OnAssetRequest.Add(UIFrame::AssetRequestHandler::Keyed(
            "tests.RewardWindow", [reward](PanelType type) -> engine::Task<stockroom::PanelAsset> {
                // Both conditions are needed: when the real class exists, the request must fall
                // through to the loader and get the real prefab.
                if (type == reward && reward.QualifiedName() == "tests.CoinAward") {
                    auto* root = engine::GameObject::Create("CoinAward");
                    root->SetActive(false);
                    root->AddComponent<RewardWindowStandIn>();
                    co_return stockroom::PanelAsset(root);
                }
                // The task window itself is requested after this handler is added, so the other
                // types still have to be loaded here.
                co_return stockroom::PanelAsset(
                    co_await stockroom::AddressableManager::LoadPFAddressable(type.ShortName()));
            }));
    }

    // The order matters: the scene adds its own handler first, ours follows, and only then is the
    // list requested. Progress that the rows should show has to be stored before this call.
    UITask& OpenTasks() {
        OpenGame();
        ServeRewardWindow();
        UITask& window = Open<UITask>("@Task");
        world.Step(kStep);  // the rows are built on the window's first frame
        return window;
    }
    // Rows are found by their place among the content's children, counted from 0, so index 3 is
    // the fourth task. The index must be in range, as neither the child nor its component is
    // checked.
    static TaskZi& Row(const engine::Ref<engine::RectTransform>& content, int index) {
        return *content->gameObject()->GetChild(index)->GetComponent<TaskZi>();
    }
    // "u" unfinished, "c" claimable, "t" taken, "?" anything else.
    static char State(TaskZi& row) {
        bool mission = row.onMission->activeSelf();
        bool claim = row.claim->gameObject()->activeSelf();
        bool taken = row.received->gameObject()->activeSelf();
        return mission && !claim && !taken   ? 'u'
               : !mission && claim && !taken ? 'c'
               : !mission && taken           ? 't'
                                             : '?';
    }
    // One letter per row from the top, so a whole list compares as one string and a failure shows
    // which row differs.
    static std::string States(const engine::Ref<engine::RectTransform>& content) {
        std::string states;
        for (int i = 0; i < UITask::kRows; ++i) {
            states += State(Row(content, i));
        }
        return states;
    }
};

TEST_F(TaskTest, WithNothingDoneEveryRowShowsItsTargetAnEmptyBarAndItsReward) {
    UITask& window = OpenTasks();
    ASSERT_EQ(window.levelContent->gameObject()->childCount(), 20u);
    ASSERT_EQ(window.eliminationContent->gameObject()->childCount(), 20u);
    for (int i = 0; i < 20; ++i) {
        TaskZi& row = Row(window.levelContent, i);
        EXPECT_EQ(row.content->text(), "Passing " + std::to_string(i + 1) + " levels");
        EXPECT_EQ(row.scheduleText->text(), "0/" + std::to_string(i + 1));
        EXPECT_EQ(row.num->text(), std::to_string(DataControl::LevelReward[i]));
        EXPECT_EQ(row.schedule->fillAmount(), 0.0f);
        // The two labels alternate: even rows show label 0 and odd rows label 1, with the other
        // one hidden.
        EXPECT_TRUE(row.label[i % 2]->activeSelf());
        EXPECT_FALSE(row.label[1 - i % 2]->activeSelf());
    }
    EXPECT_EQ(States(window.levelContent), std::string(20, 'u'));
    // The wording has no singular form, and task states are stored under this same text.
    EXPECT_EQ(Row(window.levelContent, 0).content->text(), "Passing 1 levels");
    EXPECT_EQ(Row(window.levelContent, 19).num->text(), "500");
    EXPECT_FALSE(window.taskZi->gameObject()->activeSelf());
}

TEST_F(TaskTest, TwelveLevelsPassedMakeTheFirstTwelveRowsClaimableOrTaken) {
    PlayerPrefs::SetInt("Level", 12);
    // The key is the row's own title, so this marks the second row and gives the 't' in second
    // place below.
    DataControl::SetTaskState("Passing 2 levels");
    UITask& window = OpenTasks();
    EXPECT_EQ(States(window.levelContent), "ctcccccccccc" + std::string(8, 'u'));
    // Index 12 is the task for 13 levels, the first one that 12 passed levels do not complete.
    EXPECT_EQ(Row(window.levelContent, 12).scheduleText->text(), "12/13");
    EXPECT_FLOAT_EQ(Row(window.levelContent, 12).schedule->fillAmount(), 12.0f / 13.0f);
    // The text keeps the real count, 12 of 1, while the bar stops at full.
    EXPECT_EQ(Row(window.levelContent, 0).scheduleText->text(), "12/1");
    EXPECT_EQ(Row(window.levelContent, 0).schedule->fillAmount(), 1.0f);
}

TEST_F(TaskTest, TheMatchingTabShowsTriplesAgainstEachTarget) {
    PlayerPrefs::SetInt("EliminationNumber", 105);
    UITask& window = OpenTasks();
    EXPECT_TRUE(window.levelScrollView->gameObject()->activeSelf());
    EXPECT_FALSE(window.eliminationScrollView->gameObject()->activeSelf());
    // The tabs' positions are read from the scene, so the marker is compared with where the labels
    // really are.
    const float passingX = window.passingTasksText->transform().localPosition().x;
    const float matchingX = window.eliminationText->transform().localPosition().x;
    EXPECT_FLOAT_EQ(window.switchIcon->localPosition().x, passingX);
    EXPECT_EQ(window.passingTasksText->color(), window.selectColor);

    Click("@Elimination");
    EXPECT_FALSE(window.levelScrollView->gameObject()->activeSelf());
    EXPECT_TRUE(window.eliminationScrollView->gameObject()->activeSelf());
    EXPECT_EQ(window.eliminationText->color(), window.selectColor);
    EXPECT_EQ(window.passingTasksText->color(), window.uncheckedColor);
    // The usual 0.1 s step would go past the middle of the slide, so two steps of 0.075 s are
    // taken instead.
    world.Step(0.075f);  // half-way through the linear 0.15 s slide
    EXPECT_NEAR(window.switchIcon->localPosition().x, (passingX + matchingX) / 2, 1.0f);
    world.Step(0.075f);
    EXPECT_FLOAT_EQ(window.switchIcon->localPosition().x, matchingX);

    // 105 reaches the first three targets but not the fourth, 180, so three rows are claimable and
    // seventeen are unfinished.
    EXPECT_EQ(States(window.eliminationContent), "ccc" + std::string(17, 'u'));
    TaskZi& fourth = Row(window.eliminationContent, 3);
    EXPECT_EQ(fourth.content->text(), "Matching 180 times");
    EXPECT_EQ(fourth.scheduleText->text(), "105/180");
    EXPECT_FLOAT_EQ(fourth.schedule->fillAmount(), 105.0f / 180.0f);
    EXPECT_EQ(fourth.num->text(), "3");
    EXPECT_EQ(fourth.reward, 3);
    EXPECT_EQ(fourth.content->transform().localPosition(), glm::vec3(-66.6f, 17.5f, 0));
    EXPECT_EQ(Row(window.eliminationContent, 19).content->text(), "Matching 4180 times");
}

TEST_F(TaskTest, AClaimHandsTheRewardWindowItsRecordAndTheResultMarksTheTaskTaken) {
    PlayerPrefs::SetInt("Level", 20);
    UITask& window = OpenTasks();
    TaskZi& last = Row(window.levelContent, 19);
    ASSERT_EQ(State(last), 'c');
    // Invoked on this row's own button, because Click would take the first active object of a
    // given name.
    last.claim->onClick().Invoke();
    Run(0.3f);
    engine::Ref<stockroom::UIBase> shown = UIFrame::Get(RewardWindow());
    ASSERT_TRUE(shown);
    auto* reward = dynamic_cast<stockroom::ComponentBF<CommponentCoinAwardData>*>(shown.Get());
    ASSERT_NE(reward, nullptr);
    ASSERT_TRUE(reward->Data);
    const CommponentCoinAwardData& record = *reward->Data;
    EXPECT_EQ(record.CurrencyType, CommponentCoinAwardData::Coins);
    // The record carries the plain reward and the multiplier separately: 500 and 15, which make
    // 7500.
    EXPECT_EQ(record.Number, 500);
    EXPECT_EQ(record.Multiple, 15);
    EXPECT_EQ(record.Number * record.Multiple, 7500);  // taken with an ad
    EXPECT_TRUE(record.NotReceived);
    ASSERT_TRUE(record.ResultAction);
    // Opening the reward window does not take the task yet; the row changes when ResultAction
    // runs.
    EXPECT_EQ(State(last), 'c');

    auto menu = UIFrame::Get<stockroom::Zhu>();
    ASSERT_TRUE(menu->taskRd->activeSelf());
    // With 20 levels passed, all twenty passing tasks are claimable. Marking the other nineteen
    // taken leaves the last one as the only reason for the menu dot.
    for (int t = 1; t < 20; ++t) {
        DataControl::SetTaskState(TaskZi::PassingName(t));
    }
    record.ResultAction();
    EXPECT_EQ(DataControl::GetTaskState("Passing 20 levels"), 1);
    EXPECT_EQ(State(last), 't');
    EXPECT_FALSE(menu->taskRd->activeSelf());  // the menu heard "RdRefresh"
}

TEST_F(TaskTest, AFingerDragsTheListAndClaimsNothingOnTheWay) {
    // Makes all the rows of the level list claimable, so a drag mistaken for a click would open
    // the reward window.
    PlayerPrefs::SetInt("Level", 20);
    UITask& window = OpenTasks();
    engine::InputModule input(world);
    engine::Canvas::UpdateCanvases(world);
    auto middle = engine::Canvas::ScreenPointOf(*window.levelScrollView->gameObject());
    ASSERT_TRUE(middle);
    // 1 is the top of the list, so there is room to scroll in the direction of the drag.
    ASSERT_FLOAT_EQ(window.levelScrollView->normalizedPosition().y, 1);
    const float top = window.levelContent->anchoredPosition().y;
    input.PointerDown(1, *middle);  // over a row; the finger then moves up the screen (y grows downwards)
    // Six moves of 60 pixels, one per frame, add up to 360. The release comes at the same point
    // and adds no movement.
    for (int i = 1; i <= 6; ++i) {
        input.PointerMove(1, *middle + glm::vec2(0, -60.0f * static_cast<float>(i)));
        world.Step(kStep);
    }
    input.PointerUp(1, *middle + glm::vec2(0, -360));
    world.Step(kStep);
    // This measures the distance alone; the next check shows that the list has left its top.
    EXPECT_GT(std::abs(window.levelContent->anchoredPosition().y - top), 100.0f);
    EXPECT_LT(window.levelScrollView->normalizedPosition().y, 1.0f);
    EXPECT_EQ(Lines(engine::LogLevel::Error, "CoinAward"), 0);
    EXPECT_FALSE(UIFrame::Get(RewardWindow()));
}

TEST_F(TaskTest, ClosingRedrawsTheMenuDotsAndHidesTheWindow) {
    OpenTasks();
    // Stored after the list is open: one passed level makes the first task claimable, but the menu
    // dot stays off until the close redraws it.
    PlayerPrefs::SetInt("Level", 1);
    auto menu = UIFrame::Get<stockroom::Zhu>();
    ASSERT_FALSE(menu->taskRd->activeSelf());
    Click("@Close");
    EXPECT_TRUE(menu->taskRd->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(IsShown(PanelType::Of<UITask>()));
}

// Tapped through the real input path: the row's "Go on" is a button, and it leaves the list for the
// next level as Play would, reporting the first press as Play does.
TEST_F(TaskTest, GoOnClosesTheListAndStartsTheNextLevelAsPlayDoes) {
    PlayerPrefs::SetInt("Level", 3);
    UITask& window = OpenTasks();
    // With three levels passed, index 3 is the task for four levels and the first unfinished row.
    TaskZi& unfinished = Row(window.levelContent, 3);
    ASSERT_EQ(State(unfinished), 'u');
    // The returned name proves that the raycast hit the button itself and not the scroll area
    // around it.
    EXPECT_EQ(TapAt(*unfinished.onMission), "OnMission");
    Run(0.5f);
    EXPECT_FALSE(IsShown(PanelType::Of<UITask>()));
    EXPECT_TRUE(UIFrame::Get<stockroom::GameNr>());
    // Exactly one event is expected, so the press is reported once.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0], std::make_pair(std::string("GAME_GUIDE"), std::string("GAME_GUIDE_YM")));
    EXPECT_EQ(Lines(engine::LogLevel::Error, ""), 0);
}

}  // namespace
