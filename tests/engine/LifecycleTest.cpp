/*
 * Pins down when the engine calls a Behaviour's lifecycle methods and when destroyed objects
 * really go. Probes write each call to a shared journal, and the tests act on the world, then
 * compare everything written since the last look, so an extra or misplaced call fails as surely as
 * a missing one. Later tests cover the object tree and scene loading, and the last one uses
 * counters to follow a coroutine whose owner is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using engine::Behaviour;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::World;

namespace {

std::vector<std::string> journal;

// The tag tells probes apart, as they all write to the same journal.
class Probe : public Behaviour {
public:
    explicit Probe(std::string tag = "p") : tag(std::move(tag)) {}
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
    std::string tag;
};

using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // Empties the journal as it returns it, so each comparison sees only the calls made since the
    // previous one. A bare call throws away the setup's lines.
    Lines Take() { return std::exchange(journal, {}); }
    World world;
};

TEST_F(LifecycleTest, AwakeAndEnableAtOnceThenStartBeforeFirstUpdate) {
    // Nothing here is handed the world: Create finds the current one, so the fixture's world must
    // exist first.
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Lines{"a.Start", "a.Update"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Lines{"a.Update"}));
}

// A scene loaded at the end of a frame has started before the next frame's input reaches it: a
// tap in the first frame finds its controllers set up.
TEST_F(LifecycleTest, WhatWokeBeforeTheFrameStartsBeforeItsInputAndWhatInputWakesStartsAfter) {
    Ref<GameObject> late;
    world.AddPhaseHook(engine::FramePhase::Input, [&](float) {
        journal.push_back("input");
        // The reference is empty only until the first input phase, so the object is made once
        // however many frames run.
        if (!late) {
            late = GameObject::Create("late");
            late->AddComponent<Probe>("late");
        }
    });
    GameObject::Create("a")->AddComponent<Probe>("a");
    Take();
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Lines{"a.Start", "input", "late.Awake", "late.OnEnable", "late.Start", "a.Update",
                             "late.Update"}));
}

TEST_F(LifecycleTest, InstanceUnderInactiveParentWakesNothingUntilSwitchedOn) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    // The inactive parent holds back even Awake, not just OnEnable. The child's own switch stays
    // on, which is why activeSelf and activeInHierarchy differ below.
    child->AddComponent<Probe>("c");
    world.Step(0.1f);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.Awake", "c.OnEnable"}));
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Lines{"c.Start", "c.Update"}));
}

TEST_F(LifecycleTest, ParentSwitchesGovernChildren) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("c");
    // This frame uses up Awake and Start, leaving only the enable and disable calls to be seen
    // afterwards.
    world.Step(0.1f);
    Take();

    parent->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"c.OnDisable"}));
    world.Step(0.1f);
    EXPECT_TRUE(Take().empty());

    // Switching the child off and on under an inactive parent enables nothing.
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"c.OnEnable"}));  // Awake and Start ran once already
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButNeitherEnablesNorStarts) {
    auto* go = GameObject::Create("a");
    // The object is switched off first so that the probe can be disabled before it wakes; on an
    // active object AddComponent would have enabled it at once.
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>("a");
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"a.Awake"}));
    world.Step(0.1f);
    EXPECT_TRUE(Take().empty());
    p->SetEnabled(true);
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrame) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("c");
    world.Step(0.1f);
    Take();
    // These references do not keep their objects alive; they turn false once the objects are
    // destroyed, where plain pointers would dangle.
    Ref<GameObject> parentRef(parent), childRef(child);

    // The request only takes effect when the frame ends, so the child still gets one more Update
    // before OnDisable and OnDestroy.
    Object::Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Lines{"c.Update", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.rootCount(), 0u);
}

TEST_F(LifecycleTest, DestroyImmediateActsAtOnceAndOnlyWokenBehavioursGetOnDestroy) {
    auto* awake = GameObject::Create("awake");
    awake->AddComponent<Probe>("a");
    auto* sleeping = GameObject::Create("sleeping", awake);
    sleeping->SetActive(false);
    // Added to an inactive object, this probe never wakes, so it is destroyed without a line in
    // the journal.
    sleeping->AddComponent<Probe>("s");
    Take();
    Ref<Probe> probe(awake->GetComponent<Probe>());

    Object::DestroyImmediate(awake);
    EXPECT_EQ(Take(), (Lines{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(probe);
    EXPECT_EQ(probe.Get(), nullptr);
    // Following a reference to a destroyed object throws instead of reading freed memory.
    EXPECT_THROW(probe->tag, engine::NullReferenceError);
}

TEST_F(LifecycleTest, ComponentDestroyedDuringUpdateIsNotTouchedAgain) {
    class Killer : public Behaviour {
    public:
        // From the second frame on the victim is gone and Get returns null, so DestroyImmediate
        // has to accept null.
        void Update() override { Object::DestroyImmediate(victim.Get()); }
        Ref<Probe> victim;
    };
    auto* go = GameObject::Create("go");
    auto* killer = go->AddComponent<Killer>();
    // The killer is added first and so updates first: the victim has started by then but never
    // reaches its own Update.
    killer->victim = go->AddComponent<Probe>("v");
    world.Step(0.1f);
    EXPECT_EQ(Take(), (Lines{"v.Awake", "v.OnEnable", "v.Start", "v.OnDisable", "v.OnDestroy"}));
    world.Step(0.1f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, SiblingOrderAndPaths) {
    auto* root = GameObject::Create("root");
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    auto* c = GameObject::Create("c", b);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // The order goes from a, b to b, a, and the later SetSiblingIndex(0) brings it back to a, b.
    b->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->GetSiblingIndex(), 1);
    a->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(c->Path(), "root/b/c");
    EXPECT_EQ(world.Find("root/b/c"), c);
    // World::Find takes a full path from a root or the bare name of a nested object, while
    // GameObject::Find takes a path relative to the object.
    EXPECT_EQ(world.Find("c"), c);
    EXPECT_EQ(root->Find("b/c"), c);
    EXPECT_EQ(root->Find("b/x"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadKeepsSurvivors) {
    auto* keep = GameObject::Create("keep");
    keep->SetDontDestroyOnLoad(true);
    GameObject::Create("drop");
    world.RegisterScene("next", [](World&) { GameObject::Create("fresh"); });
    world.LoadScene("next");
    EXPECT_NE(world.Find("drop"), nullptr);  // takes effect at the end of the frame
    world.Step(0.1f);
    EXPECT_EQ(world.Find("drop"), nullptr);
    EXPECT_EQ(world.Find("keep"), keep);
    EXPECT_NE(world.Find("fresh"), nullptr);
    EXPECT_EQ(world.sceneName(), "next");
    EXPECT_FALSE(world.LoadSceneNow("missing"));
    EXPECT_NE(world.Find("fresh"), nullptr);  // an unknown name leaves the scene alone
    // A loader reports failure by returning false, and the current scene's objects and name must
    // both survive that.
    world.SetSceneLoader([](World&, const std::string&) { return false; });
    EXPECT_FALSE(world.LoadSceneNow("broken"));
    EXPECT_NE(world.Find("fresh"), nullptr);  // so does a scene that fails to load
    EXPECT_EQ(world.sceneName(), "next");
}

}  // namespace

#include "engine/async/Task.h"
#include "engine/core/TaskScheduler.h"

namespace {

// These are globals because a class defined inside a test cannot use that test's local variables.
int resumed = 0;
int cancelled = 0;

TEST(DestroyToken, UnwindsATaskWaitingOnADestroyedBehaviour) {
    class Waiter : public Behaviour {
    public:
        engine::Task<> Wait() {
            try {
                // Cancelling the token makes this await throw, so a wait ends in exactly one of
                // the two counters. The exception is caught here, and the task then completes
                // normally.
                co_await engine::Delay(5.0f, destroyCancellationToken());
                ++resumed;
            } catch (const engine::OperationCanceledError&) {
                ++cancelled;
            }
        }
    };
    World world;
    auto* go = GameObject::Create("w");
    auto task = go->AddComponent<Waiter>()->Wait();
    // One of the five seconds passes, so the task is still waiting when its owner is destroyed.
    world.Step(1.0f);
    Object::DestroyImmediate(go);
    EXPECT_TRUE(task.IsCompleted());
    // Ten more seconds run well past the end of the delay, so a timer left behind would show up as
    // a second wake.
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0f);
    }
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(cancelled, 1);
}

}  // namespace
