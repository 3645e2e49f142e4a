/*
 * Creates panels directly on bare game objects, without the frame or any layer, and checks the
 * values a fresh panel starts with and that its default stages finish without waiting or throwing.
 */
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "panels/ComponentBF.h"
#include "panels/UIBase.h"

namespace {

// Reaches the default stages from outside, as only the framework and subclasses may.
class Plain : public stockroom::UIBase {
public:
    // The task is handed back without being awaited, so the test can see that it is already
    // complete although the world has not been stepped.
    engine::Task<> Create() { return InnerOnCreate(); }
    engine::Task<> Refresh() { return InnerOnRefresh(); }
    void Rest() {
        InnerOnBind();
        InnerOnUnbind();
        InnerOnShow();
        InnerOnHide();
        InnerOnDied();
    }
};

class Typed : public stockroom::ComponentBF<paneltest::TestData> {};

TEST(PanelBaseTest, NewPanelStartsEmptyAndItsDefaultStagesCompleteAtOnce) {
    engine::World world;
    auto* panel = engine::GameObject::Create("Plain")->AddComponent<Plain>();
    EXPECT_TRUE(panel->autoDestroy);
    EXPECT_FALSE(panel->parent);
    EXPECT_TRUE(panel->children.empty());
    EXPECT_TRUE(panel->ownTimers().empty());
    EXPECT_TRUE(panel->Create().IsCompletedSuccessfully());
    EXPECT_TRUE(panel->Refresh().IsCompletedSuccessfully());
    EXPECT_NO_THROW(panel->Rest());

    // A typed panel that was not shown with a record holds none, so subclasses have to test Data
    // before reading through it.
    auto* typed = engine::GameObject::Create("Typed")->AddComponent<Typed>();
    EXPECT_EQ(typed->Data, nullptr);
}

}  // namespace
