/*
 * Checks breadth-first and depth-first walks over one five-node tree, once through the scene's
 * game objects with TraExte and once through the children lists of panels with BaseExt. NamesOf
 * drains a walk into a vector of names, so an order is compared in one line. Other tests pin when
 * a walk reads the tree: as it advances, and afresh each time it is enumerated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "panels/BaseExt.h"
#include "panels/TraExte.h"
#include "panels/UIBase.h"

using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::World;
using stockroom::BaseExt;
using stockroom::TraExte;
using stockroom::UIBase;

namespace {

using Names = std::vector<std::string>;

class Plain : public UIBase {};

template <class Walk>
Names NamesOf(const Walk& walk) {
    Names out;
    for (const auto& node : walk) {
        // The test for null comes before name(), so a destroyed node still takes its place in the
        // result.
        out.push_back(node ? node->name() : "<gone>");
    }
    return out;
}

// A with children B, C; B with children D, E.
class TreeWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Parents are made before their children, and siblings in the order that the expected
        // lists rely on.
        a = GameObject::Create("A");
        b = GameObject::Create("B", a);
        c = GameObject::Create("C", a);
        d = GameObject::Create("D", b);
        e = GameObject::Create("E", b);
    }
    World world;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
    GameObject* d = nullptr;
    GameObject* e = nullptr;
};

TEST_F(TreeWalkTest, SceneWalksInBothOrdersAndPrunesWithExcept) {
    EXPECT_EQ(NamesOf(TraExte::BreadthTraversal(a)), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(NamesOf(TraExte::DepthTraversal(a)), (Names{"A", "B", "D", "E", "C"}));

    // except prunes below a node but does not drop the node: B is still yielded, D and E are not.
    // The same holds for the root, which leaves just A.
    auto exceptB = [this](GameObject& node) { return &node == b; };
    EXPECT_EQ(NamesOf(TraExte::BreadthTraversal(a, exceptB)), (Names{"A", "B", "C"}));
    EXPECT_EQ(NamesOf(TraExte::DepthTraversal(a, exceptB)), (Names{"A", "B", "C"}));

    auto exceptRoot = [this](GameObject& node) { return &node == a; };
    EXPECT_EQ(NamesOf(TraExte::BreadthTraversal(a, exceptRoot)), (Names{"A"}));
    EXPECT_EQ(NamesOf(TraExte::DepthTraversal(d)), (Names{"D"}));
}

TEST_F(TreeWalkTest, AbsentOrDestroyedRootIsEmpty) {
    EXPECT_TRUE(NamesOf(TraExte::BreadthTraversal(nullptr)).empty());
    // The walk is made while C is alive and read after C is destroyed, so the root has to be
    // checked on enumeration, not on creation.
    auto walk = TraExte::DepthTraversal(c);
    Object::DestroyImmediate(c);
    EXPECT_TRUE(NamesOf(walk).empty());
    EXPECT_TRUE(NamesOf(BaseExt::BreadthTraversal(nullptr)).empty());
}

TEST_F(TreeWalkTest, WalkIsLazyAndReEnumerable) {
    int asked = 0;
    auto walk = TraExte::BreadthTraversal(a, [&asked](GameObject&) {
        ++asked;
        return false;
    });
    EXPECT_EQ(asked, 0);
    auto first = walk.begin();
    EXPECT_EQ((*first)->name(), "A");
    EXPECT_EQ(asked, 0) << "stopping at the first element never asks except";

    // Children added before moving past a node are seen.
    GameObject::Create("A2", a);
    EXPECT_EQ(NamesOf(walk), (Names{"A", "B", "C", "A2", "D", "E"}));
    // Read before the next enumeration, which asks again. The iterator first was not advanced, so
    // it adds nothing to the six.
    EXPECT_EQ(asked, 6) << "except is asked once per yielded node";
    EXPECT_EQ(NamesOf(walk), (Names{"A", "B", "C", "A2", "D", "E"}));
}

TEST_F(TreeWalkTest, PanelWalksFollowChildrenLists) {
    std::vector<Ref<UIBase>> p;
    for (GameObject* o : {a, b, c, d, e}) {
        p.emplace_back(o->AddComponent<Plain>());
    }
    // These lists are filled by hand to mirror the scene tree; the panel walks follow them, not
    // the scene's parents.
    p[0]->children = {p[1], p[2]};
    p[1]->children = {p[3], p[4]};
    EXPECT_EQ(NamesOf(BaseExt::BreadthTraversal(p[0])), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(NamesOf(BaseExt::DepthTraversal(p[0])), (Names{"A", "B", "D", "E", "C"}));

    // A first element taken alone never reads a child list.
    auto walk = BaseExt::BreadthTraversal(p[0]);
    auto it = walk.begin();
    p[0]->children.clear();
    // A's list is read on this increment, when it is already empty, so the walk ends.
    ++it;
    EXPECT_TRUE(it == walk.end());

    // A gone child is yielded as it is and has nothing below it.
    p[0]->children = {p[1], p[2]};
    // The list still holds its reference to B's panel, which now tests as null.
    Object::DestroyImmediate(b);
    EXPECT_EQ(NamesOf(BaseExt::BreadthTraversal(p[0])), (Names{"A", "<gone>", "C"}));
}

}  // namespace
