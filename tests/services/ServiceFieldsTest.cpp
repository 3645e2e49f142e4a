/*
 * Checks that component references survive the copying of an object tree. A switched-off root
 * carries the service components, their fields point to children with distinct names, and
 * engine::Instantiate copies the whole. The test then looks up each name in the copy and compares
 * that object with the one the copied field reaches. Comparing pointers matters, because a
 * reference that still led into the source tree would reach an object of the right name in the
 * wrong tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/CoinControl.h"
#include "services/DelaAnim.h"
#include "services/GBW.h"
#include "services/GoldControl.h"
#include "services/HintExpand.h"
#include "services/RewardEffects.h"
#include "services/SoundControl.h"
#include "services/TopAdap.h"
#include "services/WindowShowAction.h"

using engine::GameObject;

namespace {

// Scenes and panel assets set these components' references; a copy of a tree (the way a prefab
// is made into an instance) must carry every one of them over to the copy's own objects.
class ServiceFieldsTest : public servicestest::WorldTest {
protected:
    // Names must not repeat under root, since the check finds an object in the copy by its name
    // alone.
    GameObject* Child(const std::string& name) { return GameObject::Create(name, root); }
    template <class T>
    T* Add(const std::string& name) {
        // Returns the component, ready to be stored in a field, while the name stays on its object
        // for the later lookup.
        return Child(name)->AddComponent<T>();
    }

    engine::AssetCatalogue catalogue{STOCKROOM_ASSETS_DIR};
    // Made while the fixture is constructed, after the world in the base class and before SetUp.
    // It is switched off at once and the test never switches it on, so no source component wakes
    // with half of its fields set.
    GameObject* root = [] {
        auto* r = GameObject::Create("Services");
        r->SetActive(false);
        return r;
    }();
    GameObject* copy = nullptr;
};

TEST_F(ServiceFieldsTest, EveryReferenceIsDeclaredAndCopied) {
    auto* sound = root->AddComponent<stockroom::SoundControl>();
    // Address and asset are given together, because the copy is checked for both. The clips not
    // set here stay empty, and clickClip is checked to be empty in the copy as well.
    sound->bgmClip = {"sounds/bgm.ogg", catalogue.LoadNow<engine::AudioClip>("sounds/bgm.ogg")};
    sound->cpClip = {"sounds/cp.ogg", catalogue.LoadNow<engine::AudioClip>("sounds/cp.ogg")};
    sound->audioBgmSource = Add<engine::AudioSource>("Music");
    sound->audioSource = Add<engine::AudioSource>("Effects");

    auto* hint = root->AddComponent<stockroom::HintExpand>();
    hint->hintIcon = Child("HintIcon");
    hint->hintContent = Add<engine::Text>("HintContent");

    auto* top = root->AddComponent<stockroom::TopAdap>();
    top->image = Add<engine::Image>("TopImage");
    top->outerBorder = Add<engine::Image>("TopBorder");
    top->Bottom = Child("Bottom");
    top->ProgressBar = Add<engine::Image>("Progress");
    top->ProgressBarText = Add<engine::Text>("ProgressText");

    auto* coins = root->AddComponent<stockroom::CoinControl>();
    coins->coinText = Add<engine::Text>("CoinText");
    auto* cash = root->AddComponent<stockroom::GoldControl>();
    cash->moneyText = Add<engine::Text>("MoneyText");
    cash->hint = Child("CashHint");
    // A field of this kind holds a transform, so the copy has to lead to the transform of its own
    // child, not merely to some object.
    cash->Txmage = &Child("CashImage")->transform();

    auto* effects = root->AddComponent<stockroom::RewardEffects>();
    // The skeletons get no data: only where the references lead matters here, and nothing is
    // played.
    effects->jbSkeleton = Add<engine::SkeletonAnimation>("JbSkeleton");
    effects->xp = Child("Xp");
    effects->xpSkeleton = Add<engine::SkeletonAnimation>("XpSkeleton");
    effects->cq = &Child("Cq")->transform();
    effects->cqSkeleton = Add<engine::SkeletonAnimation>("CqSkeleton");
    effects->cqSkeleton2 = Add<engine::SkeletonAnimation>("CqSkeleton2");
    effects->cpImage = Add<engine::Image>("CpImage");
    effects->targetPos = &Child("CpTarget")->transform();
    effects->cpParent = &Child("CpParent")->transform();
    effects->jbImage = Add<engine::Image>("JbImage");
    effects->jbTargetPos = &Child("JbTarget")->transform();
    effects->jbParent = &Child("JbParent")->transform();

    // No field of these three is set; the test only asks that the components are present in the
    // copy.
    Child("Backdrop")->AddComponent<stockroom::GBW>();
    Child("Pop")->AddComponent<stockroom::DelaAnim>();
    Child("Bounce")->AddComponent<stockroom::WindowShowAction>();

    // Fields have to be set before this line, since it is the copy that is examined from here on.
    copy = engine::Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto* s = copy->GetComponent<stockroom::SoundControl>();
    EXPECT_EQ(s->bgmClip.address, "sounds/bgm.ogg");
    // The clip is shared: source and copy hold the same asset, whereas objects of the tree must be
    // the copy's own.
    EXPECT_EQ(s->bgmClip.asset, sound->bgmClip.asset);
    EXPECT_EQ(s->cpClip.address, "sounds/cp.ogg");
    EXPECT_FALSE(s->clickClip);

    // Each reference of the copy, by the name of the object it should reach.
    auto* h = copy->GetComponent<stockroom::HintExpand>();
    auto* t = copy->GetComponent<stockroom::TopAdap>();
    auto* c = copy->GetComponent<stockroom::CoinControl>();
    auto* g = copy->GetComponent<stockroom::GoldControl>();
    auto* e = copy->GetComponent<stockroom::RewardEffects>();
    // Object fields are read with Get(), component and transform fields through gameObject(), so
    // that all of them can be compared as one pointer type. A newly added reference field needs a
    // named child above and a row here.
    const std::vector<std::pair<GameObject*, const char*>> references = {
        {s->audioBgmSource->gameObject(), "Music"},
        {s->audioSource->gameObject(), "Effects"},
        {h->hintIcon.Get(), "HintIcon"},
        {h->hintContent->gameObject(), "HintContent"},
        {t->image->gameObject(), "TopImage"},
        {t->outerBorder->gameObject(), "TopBorder"},
        {t->Bottom.Get(), "Bottom"},
        {t->ProgressBar->gameObject(), "Progress"},
        {t->ProgressBarText->gameObject(), "ProgressText"},
        {c->coinText->gameObject(), "CoinText"},
        {g->moneyText->gameObject(), "MoneyText"},
        {g->hint.Get(), "CashHint"},
        {g->Txmage->gameObject(), "CashImage"},
        {e->jbSkeleton->gameObject(), "JbSkeleton"},
        {e->xp.Get(), "Xp"},
        {e->xpSkeleton->gameObject(), "XpSkeleton"},
        {e->cq->gameObject(), "Cq"},
        {e->cqSkeleton->gameObject(), "CqSkeleton"},
        {e->cqSkeleton2->gameObject(), "CqSkeleton2"},
        {e->cpImage->gameObject(), "CpImage"},
        {e->targetPos->gameObject(), "CpTarget"},
        {e->cpParent->gameObject(), "CpParent"},
        {e->jbImage->gameObject(), "JbImage"},
        {e->jbTargetPos->gameObject(), "JbTarget"},
        {e->jbParent->gameObject(), "JbParent"},
    };
    for (const auto& [reached, name] : references) {
        // For example, the copy's targetPos must reach the copy's CpTarget; the source's CpTarget
        // has the same name but another address and would fail. The name is printed to tell which
        // row went wrong.
        EXPECT_EQ(reached, copy->Find(name)) << name;
    }
    EXPECT_NE(copy->Find("Backdrop")->GetComponent<stockroom::GBW>(), nullptr);
    EXPECT_NE(copy->Find("Pop")->GetComponent<stockroom::DelaAnim>(), nullptr);
    EXPECT_NE(copy->Find("Bounce")->GetComponent<stockroom::WindowShowAction>(), nullptr);
}

}  // namespace
