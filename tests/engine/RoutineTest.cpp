/*
 * Checks how delayed calls and coroutine routines move with the world's clock. A test builds its
 * own World first, since GameObject::Create is given no world, hangs a behaviour on a fresh
 * object, then steps the world by a fixed frame length and compares what ran with the frame or
 * time it ran at. Waits in scaled seconds and in frames are covered, and so are the ways a pending
 * call or routine ends early: by name, by handle, or by disabling, switching off or destroying its
 * owner.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Counter : public Behaviour {
public:
    // Records each number before waiting and the 0 after the last wait, so CountDown(2) gives 2 at
    // once, 1 after one scaled second and 0 after two. With `from` at 0 or below, the 0 comes
    // without any wait.
    Routine CountDown(int from) {
        for (int i = from; i > 0; --i) {
            ticks.push_back(i);
            co_await WaitForSeconds{1.0f};
        }
        ticks.push_back(0);
    }
    // Counts before it waits, so `frames` is already 1 when the routine has merely been started.
    // It never returns by itself.
    Routine EveryFrame() {
        for (;;) {
            ++frames;
            co_await WaitForFrame{};
        }
    }
    std::vector<int> ticks;
    int frames = 0;
};

struct TimeScaleCase {
    float scale;
    int framesToFire;  // 0.25 s frames until a 1 s delayed call runs; -1 never within 20
};

void PrintTo(const TimeScaleCase& c, std::ostream* os) {
    *os << "scale " << c.scale;
}

class TimeScaleTest : public ::testing::TestWithParam<TimeScaleCase> {};

TEST_P(TimeScaleTest, DelayedCallsCountScaledTime) {
    World world;
    world.SetTimeScale(GetParam().scale);
    auto* b = GameObject::Create("b")->AddComponent<Counter>();
    int firedAt = -1;
    // Keeps the frame number, not just a flag, so a case can name the exact frame: at scale 0.5 a
    // 0.25 s step adds 0.125 s, and 1 s is reached on step 8.
    b->Invoke("fire", 1.0f, [&] { firedAt = static_cast<int>(world.frameCount()); });
    // At scale 0 no scaled time passes, so all 20 steps run and firedAt keeps its -1.
    for (int i = 0; i < 20 && firedAt < 0; ++i) {
        world.Step(0.25f);
    }
    EXPECT_EQ(firedAt, GetParam().framesToFire);
    EXPECT_FLOAT_EQ(world.unscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(world.deltaTime(), 0.25f * GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(TimeScaleCase{1.0f, 4}, TimeScaleCase{0.5f, 8},
                                           TimeScaleCase{0.0f, -1}),
                         [](const auto& info) {
                             // Test names may not hold a dot, so the scale is written in
                             // hundredths: 0.5 becomes x50.
                             return std::string("x").append(std::to_string(int(info.param.scale * 100)));
                         });

// Asks for a delayed call from its Update, in the frame it is told to.
class LateCaller : public Behaviour {
public:
    void Update() override {
        if (world != nullptr && world->frameCount() == askAt) {
            Invoke("late", 1.0f, [this] { firedAt = world->time(); });
            askedAt = world->time();
        }
    }
    World* world = nullptr;
    int64_t askAt = 0;
    double askedAt = -1;
    double firedAt = -1;
};

TEST(Invoke, AskedForDuringAFrameCountsFromThatFramesTime) {
    World world;
    auto* b = GameObject::Create("b")->AddComponent<LateCaller>();
    b->world = &world;
    b->askAt = 3;
    for (int i = 0; i < 20; ++i) {
        world.Step(0.1f);
    }
    // Asked in frame 3 with 0.1 s steps, the call is due ten steps later. Counting the asking
    // frame's own step as well would give 0.9.
    EXPECT_NEAR(b->firedAt - b->askedAt, 1.0, 1e-6);
}

TEST(Invoke, CancelByNameAndDestroyStopIt) {
    World world;
    auto* go = GameObject::Create("b");
    auto* b = go->AddComponent<Counter>();
    int a = 0, c = 0;
    b->Invoke("a", 0.2f, [&] { ++a; });
    // Same delay as "a", so its firing proves that the two steps were long enough for "a" to have
    // run too.
    b->Invoke("c", 0.2f, [&] { ++c; });
    EXPECT_TRUE(b->IsInvoking("a"));
    b->CancelInvoke("a");
    EXPECT_FALSE(b->IsInvoking("a"));
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 1);

    // The count stands at 1, so a call that survived its object would show as 2.
    b->Invoke("c", 0.1f, [&] { ++c; });
    Object::DestroyImmediate(go);
    world.Step(0.1f);
    EXPECT_EQ(c, 1);
}

TEST(Routine, WaitsScaledSecondsAndFrames) {
    World world;
    auto* b = GameObject::Create("b")->AddComponent<Counter>();
    b->StartRoutine(b->CountDown(2));
    b->StartRoutine(b->EveryFrame());
    EXPECT_EQ(b->ticks, (std::vector<int>{2}));  // runs at once up to its first wait
    EXPECT_EQ(b->frames, 1);
    // Three steps make 0.75 s, short of the 1 s wait; the fourth reaches it.
    for (int i = 0; i < 3; ++i) {
        world.Step(0.25f);
    }
    EXPECT_EQ(b->ticks, (std::vector<int>{2}));
    world.Step(0.25f);
    EXPECT_EQ(b->ticks, (std::vector<int>{2, 1}));
    for (int i = 0; i < 4; ++i) {
        world.Step(0.25f);
    }
    EXPECT_EQ(b->ticks, (std::vector<int>{2, 1, 0}));
    // One count from the start and one for each of the 8 steps.
    EXPECT_EQ(b->frames, 9);
}

TEST(Routine, FrameWaitBegunInUpdateResumesNextFrame) {
    // Starts the routine once, from inside its own Update. If the frame wait could end in the
    // frame it began in, the first step would already give 2.
    class Starter : public Counter {
    public:
        void Update() override {
            if (!started) {
                started = true;
                StartRoutine(EveryFrame());
            }
        }
        bool started = false;
    };
    World world;
    auto* b = GameObject::Create("b")->AddComponent<Starter>();
    world.Step(0.1f);
    EXPECT_EQ(b->frames, 1);
    world.Step(0.1f);
    EXPECT_EQ(b->frames, 2);
}

TEST(Routine, StopsWhenItsBehaviourIsDisabledOrItsObjectSwitchedOffOrDestroyed) {
    World world;
    auto* go = GameObject::Create("b");
    auto* b = go->AddComponent<Counter>();

    b->StartRoutine(b->EveryFrame());
    world.Step(0.1f);
    // The start and one step have made 2 counts; the step after the toggle must add none.
    b->SetEnabled(false);
    b->SetEnabled(true);
    world.Step(0.1f);
    EXPECT_EQ(b->frames, 2);  // re-enabling does not bring it back

    // A new start adds its first count at once, which is why the expected total rises by one in
    // each round although the stopped routine adds nothing.
    b->StartRoutine(b->EveryFrame());
    go->SetActive(false);
    go->SetActive(true);
    world.Step(0.1f);
    EXPECT_EQ(b->frames, 3);

    auto handle = b->StartRoutine(b->EveryFrame());
    b->StopRoutine(handle);
    world.Step(0.1f);
    EXPECT_EQ(b->frames, 4);

    // Destroyed: the routine's frame is freed and never resumed (ASan would catch a resume).
    b->StartRoutine(b->EveryFrame());
    // `b` must not be read after this, so no count is checked below.
    Object::DestroyImmediate(go);
    world.Step(0.1f);
    world.Step(0.1f);
}

}  // namespace
