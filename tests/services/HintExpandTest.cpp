/*
 * Checks the short message that appears, rests for one second, then rises and fades during the
 * next. The times are measured from the call to SHint, and after two seconds the icon is hidden
 * and back in its starting state, ready for reuse. There is one icon and no queue, so a message
 * asked for while another is showing is lost.
 */
#include <gtest/gtest.h>

#include <string>

#include "ServicesTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Color.h"
#include "engine/ui/Text.h"
#include "services/HintExpand.h"

using engine::Color;
using engine::GameObject;
using engine::Text;
using stockroom::HintExpand;

namespace {

constexpr const char* kNotReady = "The ad is not ready yet, please try again later";
constexpr const char* kNothingToWithdraw = "There are currently no objects that can be withdrawn";

class HintExpandTest : public servicestest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto* root = GameObject::Create("Hint");
        icon = GameObject::Create("HintIcon", root);
        // The x of 12 differs from zero so that the tests can tell whether the animation leaves it
        // alone and changes only the height.
        icon->transform().SetLocalPosition({12, 0, 0});
        icon->SetActive(false);
        content = GameObject::Create("Content", icon)->AddComponent<Text>();
        hint = servicestest::AddWired<HintExpand>(root, [&](HintExpand& h) {
            h.hintIcon = icon;
            h.hintContent = content;
        });
    }

    float Y() const { return icon->transform().localPosition().y; }

    GameObject* icon = nullptr;
    Text* content = nullptr;
    HintExpand* hint = nullptr;
};

TEST_F(HintExpandTest, AHintRestsForASecondThenRisesAndFadesAndComesBackToRest) {
    EXPECT_EQ(HintExpand::instance.Get(), hint);
    HintExpand::instance->SHint(kNotReady);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(content->text(), kNotReady);

    Run(1.0f);
    // Compared exactly, since no movement may have begun by the end of the first second.
    EXPECT_EQ(Y(), 0);
    EXPECT_EQ(content->color(), Color::White());

    Run(0.5f);  // halfway up, linearly
    // At 1.5 s half of the rise is done: 75 units up and half transparent. Only alpha changes; red
    // stays at 1.
    EXPECT_NEAR(Y(), 75, 1e-3);
    EXPECT_NEAR(content->color().a, 0.5f, 1e-3);
    EXPECT_EQ(content->color().r, 1);

    Run(0.5f);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(icon->transform().localPosition(), glm::vec3(12, 0, 0));
    EXPECT_EQ(content->color(), Color::White());
}

TEST_F(HintExpandTest, ASecondHintWithinTwoSecondsIsDropped) {
    // The second call comes once in the same frame and once in the middle of the rise. Running the
    // remaining 2 - at seconds ends the first message on time, which shows that the dropped call
    // did not extend it.
    for (float at : {0.0f, 1.5f}) {
        SCOPED_TRACE(at);
        hint->SHint(kNotReady);
        Run(at);
        hint->SHint(kNothingToWithdraw);
        EXPECT_EQ(content->text(), kNotReady);
        Run(2.0f - at);
        EXPECT_FALSE(icon->activeSelf());
        EXPECT_EQ(Y(), 0);
    }
}

TEST_F(HintExpandTest, AHintTwoSecondsAfterThePreviousShowsNormally) {
    hint->SHint(kNotReady);
    // Exactly two seconds is enough: the first message has ended, so the next is accepted and runs
    // its full course from the start.
    Run(2.0f);
    hint->SHint(kNothingToWithdraw);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(content->text(), kNothingToWithdraw);
    Run(1.5f);
    EXPECT_NEAR(Y(), 75, 1e-3);
    Run(0.5f);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(Y(), 0);
}

}  // namespace
