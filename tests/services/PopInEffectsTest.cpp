/*
 * Checks the effects that scale a window as it appears, and the endless pulse used to draw
 * attention. The two components start from their small scale whenever their object is enabled, so
 * switching the object off and on replays them. Watch records the extremes on the way, which tells
 * a curve that overshoots from one that does not, where the final scale alone could not.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ServicesTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tweens.h"
#include "services/DelaAnim.h"
#include "services/UIControl.h"
#include "services/WindowShowAction.h"

using engine::GameObject;
using stockroom::DelaAnim;
using stockroom::UIControl;
using stockroom::WindowShowAction;

namespace {

class PopInEffectsTest : public servicestest::WorldTest {
protected:
    // Small steps are needed to catch the peak of a short overshoot, which a coarse step could
    // jump over.
    static constexpr float kFine = 0.05f;

    float Scale() const { return object->transform().localScale().x; }
    // The largest and smallest scale seen while stepping `seconds` at the fine step.
    std::pair<float, float> Watch(float seconds) {
        // The range begins with the scale before the first step, so the starting value counts too.
        float low = Scale();
        float high = Scale();
        int frames = static_cast<int>(std::lround(seconds / kFine));
        for (int i = 0; i < frames; ++i) {
            world.Step(kFine);
            low = std::min(low, Scale());
            high = std::max(high, Scale());
        }
        return {low, high};
    }

    // This initializer runs once the base class is built, so there is a world to create the object
    // in.
    GameObject* object = GameObject::Create("Window");
};

TEST_F(PopInEffectsTest, DelaAnimKeepsItsObjectHiddenForThreeQuartersOfASecondThenPopsInOverBack) {
    object->AddComponent<DelaAnim>();
    EXPECT_EQ(Scale(), 0);
    auto [low, high] = Watch(0.7f);
    EXPECT_EQ(high, 0);
    // The wait ends here, at 0.75 s, and the pop-in has hardly begun. Another 0.4 s completes it
    // at 1.15 s.
    Watch(0.05f);
    EXPECT_LT(Scale(), 1e-3f);

    std::tie(low, high) = Watch(0.4f);
    EXPECT_GT(high, 1.05f);  // out-back overshoots before it settles
    EXPECT_EQ(Scale(), 1);
    EXPECT_EQ(object->transform().localScale(), glm::vec3(1));
}

TEST_F(PopInEffectsTest, DelaAnimStartsOverOnEveryEnabling) {
    object->AddComponent<DelaAnim>();
    Watch(0.5f);
    object->SetActive(false);
    Watch(0.5f);
    object->SetActive(true);  // the first enabling's pop-in would be due now
    EXPECT_EQ(Scale(), 0);
    auto [low, high] = Watch(0.7f);
    EXPECT_EQ(high, 0);
    // 0.7 + 0.45 = 1.15 s after the second enabling, the full length again.
    Watch(0.45f);
    EXPECT_EQ(Scale(), 1);

    // Off and on without a frame between them must also restart the effect.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(Scale(), 0);
    Watch(1.15f);
    EXPECT_EQ(Scale(), 1);
}

TEST_F(PopInEffectsTest, WindowShowActionBouncesFromPointFourToOneOnEveryShow) {
    object->AddComponent<WindowShowAction>();
    // The second round checks that enabling the object again plays the bounce from the start.
    for (int show = 0; show < 2; ++show) {
        EXPECT_FLOAT_EQ(Scale(), 0.4f);
        auto [low, high] = Watch(0.4f);
        EXPECT_GE(low, 0.4f);
        EXPECT_LE(high, 1.0f);  // out-bounce never overshoots
        EXPECT_EQ(object->transform().localScale(), glm::vec3(1));
        object->SetActive(false);
        object->SetActive(true);
    }
}

TEST_F(PopInEffectsTest, ScaleAnimationPulsesUntilStopped) {
    UIControl::ScaleAnimation(object->transform(), true);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Scale(), 0.95f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // The pulse takes one second down to 0.95 and one second back. At 2.5 s it is on its way down
    // again, which shows that it repeats.
    Run(0.5f);
    EXPECT_LT(Scale(), 1.0f);

    // Stopping in mid-pulse sets the scale to exactly 1 at once and leaves no tween behind to move
    // it later.
    UIControl::ScaleAnimation(object->transform(), false);
    EXPECT_EQ(object->transform().localScale(), glm::vec3(1));
    EXPECT_FALSE(engine::Tweens::IsTweening(&object->transform()));
    Run(0.5f);
    EXPECT_EQ(Scale(), 1);
}

}  // namespace
