/*
 * Records the input events of one scene with the frame each was seen in, then pushes them into a
 * second, identical scene and expects the same clicks. The observer fills the list; the second
 * scene's event pump empties it as the frame counter reaches each number. The list and the clicks
 * outlive the first scene, which is gone before the second is built.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"

using namespace engine;
using uitest::UiScene;

namespace {

struct Seen {
    int64_t frame;
    InputModule::Event event;
};

// Two buttons side by side; a press that slides off its button between frames clicks nothing.
struct TwoButtons : UiScene {
    TwoButtons() {
        ButtonBox("left", {-150, 0}, {200, 200});
        ButtonBox("right", {150, 0}, {200, 200});
        Step();
    }
};

// What the observer sees, pushed back at the same frames into a fresh scene, plays the same.
TEST(InputObserver, SeesEveryEventInOrderAndAReplayOfThemClicksAlike) {
    std::vector<Seen> seen;
    std::vector<std::string> clicks;
    {
        TwoButtons s;
        s.input.SetObserver([&](const InputModule::Event& e) { seen.push_back({s.world.frameCount(), e}); });
        s.Tap({-150, 0});
        s.input.PointerDown(3, UiScene::ToScreen({150, 0}));
        s.Step(2);
        s.input.PointerMove(3, UiScene::ToScreen({-150, 0}));
        s.input.PointerUp(3, UiScene::ToScreen({-150, 0}));
        s.input.Scroll(UiScene::ToScreen({0, 0}), {0, 1});
        s.Step();
        s.Tap({150, 0});
        clicks = s.clicks;
    }
    // Two taps give four events; the press, move, release and scroll between them give four more.
    // Pointer 3 goes down on the right button and up on the left, so "right" comes from the last
    // tap alone.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(clicks, (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(seen[0].frame, 2);
    EXPECT_EQ(seen[0].event.kind, InputModule::Kind::Down);
    EXPECT_EQ(seen[1].event.kind, InputModule::Kind::Up);
    EXPECT_EQ(seen[2].event.pointerId, 3);
    EXPECT_EQ(seen[2].frame, 3);
    EXPECT_EQ(seen[3].frame, 5);
    EXPECT_EQ(seen[5].event.kind, InputModule::Kind::Scroll);
    EXPECT_EQ(seen[5].event.delta, glm::vec2(0, 1));

    TwoButtons replay;
    size_t next = 0;
    replay.input.SetEventPump([&] {
        // The match is exact, so an event whose frame had passed would hold back all later ones,
        // and next would end short of the size.
        while (next < seen.size() && seen[next].frame == replay.world.frameCount()) {
            replay.input.Push(seen[next++].event);
        }
    });
    replay.Step(6);
    EXPECT_EQ(next, seen.size());
    EXPECT_EQ(replay.clicks, clicks);
}

}  // namespace
