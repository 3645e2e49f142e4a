/*
 * Runs the reward effects in a headless world stepped by hand. The fixture builds switched-off
 * skeletons and icon templates, hands them to the component through AddWired, and the tests then
 * start an effect and step time around its expected end. They look at which objects are switched
 * on, which animation plays on track 0, how many flying copies are left and how often the
 * completion action ran. A step is a tenth of a second, so the times used are whole multiples of
 * that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/util/Log.h"
#include "services/RewardEffects.h"
#include "services/SoundControl.h"

using engine::GameObject;
using engine::Image;
using engine::SkeletonAnimation;
using engine::SkeletonData;
using stockroom::RewardEffects;
using stockroom::SoundControl;

namespace {

class RewardEffectsTest : public servicestest::WorldTest {
protected:
    void SetUp() override {
        // The base opens the in-memory preferences, which has to happen before any component can
        // wake.
        WorldTest::SetUp();
        auto* root = GameObject::Create("Effects");
        jb = Skeleton("JbBurst", root, "skeletons/coin_burst.skel.json");
        xp = GameObject::Create("Xp", root);
        xp->SetActive(false);
        xpSkeleton = Skeleton("XpSkeleton", xp, "skeletons/shuffle.skel.json");
        cq = GameObject::Create("Cq", root);
        cq->SetActive(false);
        cqSkeleton = Skeleton("CqSkeleton", cq, "skeletons/undo_arrow.skel.json");
        // The half turn about y is the resting pose of this skeleton; the undo test expects it
        // back after the effect has tilted it about z.
        cqSkeleton->transform().SetLocalEulerAngles({0, 180, 0});
        cqSkeleton2 = Skeleton("CqSkeleton2", cq, "skeletons/undo_puff.skel.json");

        cpParent = GameObject::Create("CpParent", root);
        cpIcon = Icon("CpIcon", cpParent);
        cpTarget = GameObject::Create("CashCounter", root);
        // Far outside the 50 units within which the copies start, so each copy has a real distance
        // to fly.
        cpTarget->transform().SetLocalPosition({300, 600, 0});
        jbParent = GameObject::Create("JbParent", root);
        jbIcon = Icon("JbIcon", jbParent);
        jbTarget = GameObject::Create("CoinCounter", root);
        jbTarget->transform().SetLocalPosition({-300, 600, 0});

        // Wired last, once all the objects that the fields point to exist.
        effects = servicestest::AddWired<RewardEffects>(root, [&](RewardEffects& e) {
            e.jbSkeleton = jb;
            e.xp = xp;
            e.xpSkeleton = xpSkeleton;
            e.cq = &cq->transform();
            e.cqSkeleton = cqSkeleton;
            e.cqSkeleton2 = cqSkeleton2;
            e.cpImage = cpIcon;
            e.cpParent = &cpParent->transform();
            e.targetPos = &cpTarget->transform();
            e.jbImage = jbIcon;
            e.jbParent = &jbParent->transform();
            e.jbTargetPos = &jbTarget->transform();
        });
    }

    SkeletonAnimation* Skeleton(const std::string& name, GameObject* parent, const std::string& address) {
        auto* object = GameObject::Create(name, parent);
        // Starts off, so a later check that it is on shows that the effect switched it on.
        object->SetActive(false);
        auto* skeleton = object->AddComponent<SkeletonAnimation>();
        skeleton->SetSkeletonDataRef({address, catalogue.LoadNow<SkeletonData>(address)});
        return skeleton;
    }
    static Image* Icon(const std::string& name, GameObject* parent) {
        auto* object = GameObject::Create(name, parent);
        object->SetActive(false);
        object->transform().SetSizeDelta({40, 40});
        return object->AddComponent<Image>();
    }
    // Reads the object's own switch and not its parents', so a skeleton left on below a
    // switched-off parent still counts as on.
    static bool Active(const SkeletonAnimation* s) { return s->gameObject()->activeSelf(); }
    // The flying copies under `parent`: every child but the template.
    static std::vector<GameObject*> Copies(GameObject* parent, const Image* icon) {
        std::vector<GameObject*> out;
        // Keeps the child order, which the flight tests rely on: front() is the copy made first,
        // back() the one made last.
        for (size_t i = 0; i < parent->childCount(); ++i) {
            if (parent->GetChild(i) != icon->gameObject()) {
                out.push_back(parent->GetChild(i));
            }
        }
        return out;
    }

    engine::AssetCatalogue catalogue{STOCKROOM_ASSETS_DIR};
    RewardEffects* effects = nullptr;
    SkeletonAnimation* jb = nullptr;
    GameObject* xp = nullptr;
    SkeletonAnimation* xpSkeleton = nullptr;
    GameObject* cq = nullptr;
    SkeletonAnimation* cqSkeleton = nullptr;
    SkeletonAnimation* cqSkeleton2 = nullptr;
    GameObject* cpParent = nullptr;
    Image* cpIcon = nullptr;
    GameObject* cpTarget = nullptr;
    GameObject* jbParent = nullptr;
    Image* jbIcon = nullptr;
    GameObject* jbTarget = nullptr;
};

TEST_F(RewardEffectsTest, TheCoinBurstShowsOnlyWhileItPlays) {
    EXPECT_EQ(RewardEffects::Instance.Get(), effects);
    effects->PlayJbBurst("animation3");  // one second long
    EXPECT_TRUE(Active(jb));
    EXPECT_EQ(jb->GetCurrent(0)->animationName(), "animation3");
    // The end lies between the two checks: after 0.9 seconds the burst must still show, after 1.1
    // it must be gone.
    Run(0.9f);
    EXPECT_TRUE(Active(jb));
    Run(0.2f);
    EXPECT_FALSE(Active(jb));

    // The burst is off by now, so an unknown name has to leave it off and log an error. The sink
    // must exist before the call to catch that.
    engine::CapturingLogSink log;
    effects->PlayJbBurst("no such animation");
    EXPECT_FALSE(Active(jb));
    EXPECT_GT(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(RewardEffectsTest, AShuffleStartedBeforeTheFirstEndsRunsOnlyTheLaterAction) {
    int first = 0;
    int second = 0;
    effects->PlayXpAnimation([&] { ++first; });
    EXPECT_TRUE(xp->activeSelf());
    EXPECT_TRUE(Active(xpSkeleton));
    Run(0.4f);
    effects->PlayXpAnimation([&] { ++second; });
    // This is 1.1 seconds after the first start but only 0.7 after the second, so neither action
    // may have run: the restart has put the end off.
    Run(0.7f);  // the first would have ended by now
    EXPECT_EQ(first + second, 0);
    EXPECT_TRUE(xp->activeSelf());
    Run(0.2f);
    // Now 0.9 seconds after the restart. With the check above, this pins the shuffle's length to
    // more than 0.7 and at most 0.9 seconds.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(xp->activeSelf());
    EXPECT_FALSE(Active(xpSkeleton));
    // Another second shows that nothing left over from either start calls an action late.
    Run(1.0f);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardEffectsTest, TheUndoEffectPlaysWhereAskedInTwoPartsAndRestsUpright) {
    int done = 0;
    effects->PlayCqAnimation({120, -40, 0}, [&] { ++done; });
    EXPECT_TRUE(cq->activeSelf());
    EXPECT_EQ(cq->transform().position(), glm::vec3(120, -40, 0));
    EXPECT_TRUE(Active(cqSkeleton));
    EXPECT_EQ(cqSkeleton->GetCurrent(0)->animationName(), "animation");
    EXPECT_FALSE(Active(cqSkeleton2));

    // The second part has to begin within 0.3 seconds of the start; right after the call it was
    // still off.
    Run(0.3f);
    EXPECT_TRUE(Active(cqSkeleton2));
    EXPECT_EQ(cqSkeleton2->GetCurrent(0)->animationName(), "xiaochu");
    Run(0.2f);
    glm::vec3 turned = cqSkeleton->transform().localEulerAngles();
    // The angle may come back as 330 or as -30; the remainder by 360 turns both into -30.
    EXPECT_NEAR(std::remainder(turned.z, 360.0f), -30, 0.1);
    EXPECT_EQ(done, 0);

    // The second part began 0.3 seconds in at the latest, so it is over by 0.8; checking at 0.9
    // leaves one step to spare.
    Run(0.4f);  // "xiaochu" is half a second long
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(cq->activeSelf());
    EXPECT_FALSE(Active(cqSkeleton));
    EXPECT_FALSE(Active(cqSkeleton2));
    glm::quat upright = engine::RectTransform::EulerToRotation({0, 180, 0});
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means
    // equal. Euler angles would be a poor test, since one rotation can be written with several
    // sets of them.
    EXPECT_NEAR(std::abs(glm::dot(cqSkeleton->transform().localRotation(), upright)), 1.0f, 1e-5);
}

TEST_F(RewardEffectsTest, AnUndoStartedBeforeTheFirstEndsRunsOnlyTheLaterAction) {
    int first = 0;
    int second = 0;
    effects->PlayCqAnimation({0, 0, 0}, [&] { ++first; });
    Run(0.2f);
    effects->PlayCqAnimation({10, 10, 0}, [&] { ++second; });
    // Long enough for both runs to end, so a first action that was still waiting would show up
    // here.
    Run(2.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(cq->activeSelf());
}

TEST_F(RewardEffectsTest, TenCashIconsFlyIntoTheCounterOneAfterAnotherWithTheCashSound) {
    auto* soundRoot = GameObject::Create("Sound");
    // Kept off while its parts are added, so SoundControl wakes with its players and clip in
    // place.
    soundRoot->SetActive(false);
    auto* player = GameObject::Create("Effects", soundRoot)->AddComponent<engine::AudioSource>();
    auto* sound = soundRoot->AddComponent<SoundControl>();
    sound->audioBgmSource = GameObject::Create("Music", soundRoot)->AddComponent<engine::AudioSource>();
    sound->audioSource = player;
    sound->cpClip = {"sounds/cp.ogg", catalogue.LoadNow<engine::AudioClip>("sounds/cp.ogg")};
    soundRoot->SetActive(true);

    effects->FlyCpAnimation(nullptr);
    std::vector<GameObject*> copies = Copies(cpParent, cpIcon);
    ASSERT_EQ(copies.size(), 10u);
    for (GameObject* copy : copies) {
        EXPECT_TRUE(copy->activeSelf());
        glm::vec3 p = copy->transform().localPosition();
        // The copies start scattered within 50 units of their parent; the small allowance is for
        // float rounding.
        EXPECT_LE(std::hypot(p.x, p.y), 50.0f + 1e-3f);
        EXPECT_EQ(p.z, 0);
    }
    EXPECT_FALSE(cpIcon->gameObject()->activeSelf());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->clip()->address(), "sounds/cp.ogg");

    // The last made flies first, each for a tenth of a second, and is gone when it arrives.
    engine::Ref<GameObject> last(copies.back());
    // A Ref turns false once its object is destroyed, so the test can ask about a copy that may be
    // gone.
    engine::Ref<GameObject> firstMade(copies.front());
    Run(0.1f);
    EXPECT_FALSE(last);
    EXPECT_EQ(Copies(cpParent, cpIcon).size(), 9u);
    // After 0.9 seconds nine copies have arrived and only the first made is left; the tenth step
    // brings that one in too.
    Run(0.8f);
    ASSERT_TRUE(firstMade);
    EXPECT_EQ(Copies(cpParent, cpIcon).size(), 1u);
    Run(0.1f);
    EXPECT_TRUE(Copies(cpParent, cpIcon).empty());
}

TEST_F(RewardEffectsTest, CoinIconsBurstOutWhereAskedAndTheActionRunsWhenTheLastArrives) {
    int done = 0;
    effects->FlyJbAnimation({-100, 200, 0}, [&] { ++done; });
    EXPECT_EQ(jbParent->transform().position(), glm::vec3(-100, 200, 0));
    std::vector<GameObject*> copies = Copies(jbParent, jbIcon);
    ASSERT_EQ(copies.size(), 10u);
    // The first made flies last, so nine flights of a tenth of a second leave it alive with the
    // action not yet run, and the tenth runs the action once.
    engine::Ref<GameObject> lastToFly(copies.front());
    Run(0.9f);
    ASSERT_TRUE(lastToFly);
    EXPECT_EQ(done, 0);
    Run(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Copies(jbParent, jbIcon).empty());
}

}  // namespace
