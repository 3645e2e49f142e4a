/*
 * Plays a small skeleton written out as JSON and checks, frame by frame, when its tracks complete
 * and what pose they give. The fixture owns one World and one parsed SkeletonData that its
 * skeletons share, with helpers to step the world and note the frames in which an entry completes.
 * Tests set an animation, step a known time and compare bones, slots and completions with figures
 * worked out from the keys. Others cover listeners that change the scene, requests that must be
 * refused, and damaged files that must fail with their address and fault.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/epsilon.hpp>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

// A small skeleton: a root with an arm, a star on the arm and a glow on the root.
constexpr const char* kSkeleton = R"({
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "rotation": 90, "scaleX": 2},
    {"name": "tip", "parent": "arm", "x": 5}
  ],
  "slots": [
    {"name": "glow", "bone": "root", "attachment": "skeletons/images/glow.png", "color": "ffffff80"},
    {"name": "star", "bone": "tip", "attachment": "skeletons/images/star.png"}
  ],
  "animations": {
    "burst": {
      "bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 100, "y": -50}]}},
      "slots": {"glow": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.4, "color": "ff000000"}]}}
    },
    "pulse": {
      "duration": 0.5,
      "bones": {"root": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.25, "x": 1.5, "y": 2},
                                   {"time": 0.5, "x": 1, "y": 1}]}}
    },
    "blink": {
      "duration": 0.6,
      "bones": {"tip": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 0.3, "angle": 90}]}},
      "slots": {
        "star": {"attachment": [{"time": 0.2, "attachment": null},
                                {"time": 0.4, "attachment": "skeletons/images/sparkle.png"}],
                 "color": [{"time": 0, "color": "00ff00", "curve": "stepped"}, {"time": 0.3, "color": "0000ff"}]}
      }
    }
  }
})";

// Parses afresh on each call. The second argument is no file to open, only the name that later
// appears in messages.
std::shared_ptr<SkeletonData> Data() {
    return SkeletonData::Parse(kSkeleton, "test/fixture.skel.json");
}

glm::vec4 Rgba(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// glm stores matrices by column, so m[2] is the third column, which holds the translation of a 2D
// transform.
glm::vec2 Origin(const glm::mat3& m) {
    return {m[2][0], m[2][1]};
}

class SkeletonTest : public ::testing::Test {
protected:
    // Skeletons made here all share the fixture's data. The object's name ends up in logged
    // errors, which is why a test may want to choose it.
    SkeletonAnimation* Make(const std::string& name = "fx") {
        auto* s = GameObject::Create(name)->AddComponent<SkeletonAnimation>();
        s->SetSkeletonData(data);
        return s;
    }
    void Steps(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            world.Step(dt);
        }
    }
    // Frames at which `entry` completed while stepping `frames` frames of `dt`.
    std::vector<int64_t> CompletionFrames(const std::shared_ptr<TrackEntry>& entry, int frames,
                                          float dt = 0.1f) {
        std::vector<int64_t> at;
        // The frame count runs from the world's creation, so these numbers equal the steps taken
        // only if the world was not stepped before.
        entry->AddCompleteListener([&](TrackEntry&) { at.push_back(world.frameCount()); });
        Steps(frames, dt);
        return at;
    }

    // Built before the test body runs, so a world is in place when Make creates its objects.
    World world;
    std::shared_ptr<SkeletonData> data = Data();
};

struct CompletionCase {
    const char* name;
    const char* animation;
    bool loop;
    // Slows or stops the game clock for everything, while skeletonScale below acts on the one
    // skeleton. The time played per frame is the frame length times both.
    float worldScale;
    float skeletonScale;
    std::vector<int64_t> frames;  // within 16 frames of 0.1 s
};

void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.name;
}

class SkeletonCompletionTest : public SkeletonTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(SkeletonCompletionTest, CompletesOnTheFrameItsTimeRunsOut) {
    const CompletionCase& c = GetParam();
    world.SetTimeScale(c.worldScale);
    auto* s = Make();
    s->SetTimeScale(c.skeletonScale);
    auto entry = s->SetAnimation(0, c.animation, c.loop);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(CompletionFrames(entry, 16), c.frames);
    // A finished one-shot is not cleared: it stays the track's current entry.
    EXPECT_EQ(s->GetCurrent(0), entry);
}

// "burst" lasts 0.5 s, so it ends on frame 5, or on frame 10 at half speed. At skeleton scale 2 a
// frame plays 0.2 s, so passes of "pulse" end at 2.5, 5, 7.5 and 10 frames, and a half frame
// counts on the next whole one: 3, 5, 8, 10.
INSTANTIATE_TEST_SUITE_P(
    Steps, SkeletonCompletionTest,
    ::testing::Values(CompletionCase{"one_shot_on_the_fifth_frame", "burst", false, 1, 1, {5}},
                      CompletionCase{"loop_at_every_pass", "pulse", true, 1, 1, {5, 10, 15}},
                      CompletionCase{"scaled_game_time", "burst", false, 0.5f, 1, {10}},
                      CompletionCase{"own_time_scale", "pulse", true, 1, 2, {3, 5, 8, 10, 13, 15}},
                      CompletionCase{"paused", "burst", false, 0, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets an animation from inside a frame, from a behaviour updated before or after the skeleton.
class Starter : public Behaviour {
public:
    void Update() override {
        // startAt is an absolute frame number, and `target` has to be set before that frame comes.
        if (World::Current().frameCount() == startAt) {
            entry = target->SetAnimation(0, "burst", false);
        }
    }
    SkeletonAnimation* target = nullptr;
    int64_t startAt = 0;
    std::shared_ptr<TrackEntry> entry;
};

TEST_F(SkeletonTest, AnAnimationSetDuringAFrameCountsFromTheNextWhateverTheUpdateOrder) {
    for (bool starterFirst : {true, false}) {
        SCOPED_TRACE(starterFirst ? "starter updates first" : "skeleton updates first");
        Starter* starter = nullptr;
        SkeletonAnimation* s = nullptr;
        // The test relies on objects being updated in the order they were made, so the two
        // branches create them in opposite order.
        if (starterFirst) {
            starter = GameObject::Create("starter")->AddComponent<Starter>();
            s = Make();
        } else {
            s = Make();
            starter = GameObject::Create("starter")->AddComponent<Starter>();
        }
        starter->target = s;
        // Taken from the current count, because the same world runs on through both rounds.
        starter->startAt = world.frameCount() + 3;
        int64_t completedAt = -1;
        // Brings the world to startAt, so the entry exists afterwards and its listener is in place
        // well before it can complete.
        Steps(3);
        ASSERT_NE(starter->entry, nullptr);
        starter->entry->AddCompleteListener([&](TrackEntry&) { completedAt = world.frameCount(); });
        Steps(10);
        // "burst" takes five 0.1 s frames. Had the starting frame counted as well, it would
        // complete at startAt + 4 in one of the two orders.
        EXPECT_EQ(completedAt, starter->startAt + 5);
        // Removed so that the second round's update order depends on its own two objects alone.
        Object::DestroyImmediate(starter->gameObject());
        Object::DestroyImmediate(s->gameObject());
    }
}

TEST_F(SkeletonTest, ListenersMaySwitchOffDestroyOrReplaceWithoutHarm) {
    auto* hidden = Make("hidden");
    // Switches off the very object whose skeleton is being updated at that moment.
    hidden->SetAnimation(0, "burst", false)->AddCompleteListener([&](TrackEntry&) {
        hidden->gameObject()->SetActive(false);
    });
    auto* doomed = Make("doomed");
    auto doomedEntry = doomed->SetAnimation(0, "burst", false);
    int doomedCalls = 0;
    // Destroys the component while its entry is still calling listeners. The one added next shows
    // whether the calls go on.
    doomedEntry->AddCompleteListener([&](TrackEntry&) { Object::DestroyImmediate(doomed->gameObject()); });
    doomedEntry->AddCompleteListener([&](TrackEntry&) { ++doomedCalls; });
    auto* chained = Make("chained");
    std::vector<std::string> played;
    chained->SetAnimation(0, "burst", false)->AddCompleteListener([&](TrackEntry& e) {
        played.push_back(e.animationName());
        // Replaces the entry from within its own completion. The new one counts from the next
        // frame, so "pulse", 0.5 s long, ends five steps later and not together with "burst".
        chained->SetAnimation(0, "pulse", false)->AddCompleteListener([&](TrackEntry& next) {
            played.push_back(next.animationName());
        });
    });
    Steps(5);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    EXPECT_EQ(doomedCalls, 1);  // the entry outlives its component, so all its listeners run
    EXPECT_TRUE(doomedEntry->isComplete());
    EXPECT_EQ(played, std::vector<std::string>{"burst"});
    Steps(5);
    EXPECT_EQ(played, (std::vector<std::string>{"burst", "pulse"}));

    // A switched-off skeleton is paused.
    auto again = hidden->SetAnimation(0, "burst", false);
    Steps(8);
    EXPECT_FALSE(again->isComplete());
    EXPECT_DOUBLE_EQ(again->trackTime(), 0);
}

TEST_F(SkeletonTest, EmptyAnimationFadesToTheSetupPoseOverTheMix) {
    auto* s = Make();
    const int root = data->FindBone("root");
    auto pulse = s->SetAnimation(0, "pulse", true);
    Steps(12);  // 1.2 s: 0.2 s into a pass, scale x = 1 + 0.5 * 0.2 / 0.25 = 1.4
    EXPECT_NEAR(s->BoneTransform(root)[0][0], 1.4f, 1e-4);
    int pulseEnds = 0;
    // Added only now, so the passes that ended on frames 5 and 10 are not counted.
    pulse->AddCompleteListener([&](TrackEntry&) { ++pulseEnds; });

    // The old animation keeps running underneath while its share falls evenly from 100 % to 0 over
    // 0.5 s, which is 20 % for each 0.1 s step.
    auto empty = s->SetEmptyAnimation(0, 0.5f);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isEmptyAnimation());
    EXPECT_EQ(s->SetEmptyAnimation(0, 0.5f), empty);  // a refresh while fading changes nothing
    std::vector<int64_t> emptyDone;
    empty->AddCompleteListener([&](TrackEntry&) { emptyDone.push_back(world.frameCount()); });
    EXPECT_NEAR(s->BoneTransform(root)[0][0], 1.4f, 1e-4);  // the fade starts next frame

    Steps(1);  // pulse at 0.3 s: x = 1.5 - 0.5 * 0.05 / 0.25 = 1.4, faded to 80 %
    EXPECT_NEAR(s->BoneTransform(root)[0][0], 1 + 0.4f * 0.8f, 1e-4);
    Steps(2);  // pulse at 0.5 s: its pass ends while it fades (x = 1)
    // With x at 1 the bone would look the same at any share of the fade, so the completion is
    // checked here instead.
    EXPECT_EQ(pulseEnds, 1);
    Steps(1);  // pulse at 0.1 s: x = 1.2, faded to 20 %
    EXPECT_NEAR(s->BoneTransform(root)[0][0], 1 + 0.2f * 0.2f, 1e-4);
    // The fifth step of the fade uses up the 0.5 s mix, and the empty entry completes in that
    // frame.
    Steps(1);
    EXPECT_EQ(emptyDone, std::vector<int64_t>{world.frameCount()});
    EXPECT_FLOAT_EQ(s->BoneTransform(root)[0][0], 1.0f);
    Steps(10);
    EXPECT_EQ(pulseEnds, 1);  // faded out, it no longer runs
    EXPECT_EQ(emptyDone.size(), 1u);
    // The empty entry stays current after completing, just as a finished one-shot does.
    EXPECT_EQ(s->GetCurrent(0), empty);

    // Mix 0 and an idle track: the setup pose at once.
    auto again = s->SetAnimation(0, "pulse", true);
    Steps(1);
    // Without a mix the pose changes inside the call; no step comes before the check.
    s->SetEmptyAnimation(0, 0);
    EXPECT_FLOAT_EQ(s->BoneTransform(root)[0][0], 1.0f);
    // Nothing ever played on track 3, yet the call still returns an entry, not null.
    EXPECT_NE(s->SetEmptyAnimation(3, 0.5f), nullptr);
}

TEST_F(SkeletonTest, BadRequestsLogAnErrorAndReturnNoEntry) {
    // Made before the first bad request so that it holds the errors of all of them.
    CapturingLogSink log;
    auto* s = Make();
    auto burst = s->SetAnimation(0, "burst", false);
    EXPECT_EQ(s->SetAnimation(0, "boom", false), nullptr);
    EXPECT_TRUE(log.Contains("skeleton 'test/fixture.skel.json' on 'fx' has no animation 'boom'"));
    EXPECT_EQ(s->GetCurrent(0), burst);  // what played goes on
    EXPECT_EQ(s->SetAnimation(-1, "burst", false), nullptr);
    // Tracks are numbered from 0, so kMaxTracks is the first index past the end.
    EXPECT_EQ(s->SetAnimation(SkeletonAnimation::kMaxTracks, "burst", false), nullptr);
    EXPECT_EQ(s->SetEmptyAnimation(-1, 0.5f), nullptr);
    auto* bare = GameObject::Create("bare")->AddComponent<SkeletonAnimation>();
    EXPECT_EQ(bare->SetAnimation(0, "burst", false), nullptr);
    EXPECT_TRUE(log.Contains("skeleton on 'bare' has no skeleton data to play 'burst'"));
    // One error for each refused call: the unknown name, the three bad track numbers and the
    // skeleton without data.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    // A skeleton without data must also get through its updates, and then has nothing to draw.
    Steps(3);
    int visible = 0;
    bare->ForEachVisibleSlot([&](const std::string&, const glm::mat3&, const Color&) { ++visible; });
    EXPECT_EQ(visible, 0);
}

TEST_F(SkeletonTest, PoseFollowsTheBoneTreeAndTheKeys) {
    auto* s = Make();
    const int tip = data->FindBone("tip");
    const int glow = data->FindSlot("glow");
    const int star = data->FindSlot("star");
    // Setup: the arm at (10, 0) turned 90°, its x scaled by 2; the tip 5 along the arm.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Origin(s->BoneTransform(tip)), glm::vec2(10, 10), 1e-4f)));
    // With nothing played yet, slots show the attachment and colour given in the skeleton itself;
    // the glow's "ffffff80" has alpha 0x80, which is 128.
    EXPECT_EQ(s->SlotAttachment(star), "skeletons/images/star.png");
    EXPECT_FLOAT_EQ(s->SlotColor(glow).a, 128.0f / 255);

    // Translate keys add to the setup position. At 0.2 s of 0.5 s the arm has moved by 40 % of
    // (100, -50), which takes the tip from (10, 10) to (50, -10). Colour keys replace the slot's
    // colour instead, so the glow's setup alpha plays no part.
    s->SetAnimation(0, "burst", false);
    Steps(2);  // 0.2 s: arm moved by (40, -20); glow halfway from white to clear red
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Origin(s->BoneTransform(tip)), glm::vec2(50, -10), 1e-3f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Rgba(s->SlotColor(glow)), glm::vec4(1, 0.5f, 0.5f, 0.5f), 1e-4f)));
    // Now at 0.7 s: the tip rests at (10, 10) + (100, -50), and the glow at clear red, its last
    // colour.
    Steps(5);  // past the end: the last keys hold
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Origin(s->BoneTransform(tip)), glm::vec2(110, -40), 1e-3f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(Rgba(s->SlotColor(glow)), glm::vec4(1, 0, 0, 0), 1e-4f)));

    // Drawing: visible slots in order, tinted; the glow, faded to nothing, is left out.
    s->SetColor(Color{1, 1, 1, 0.5f});
    std::vector<std::string> drawn;
    s->ForEachVisibleSlot([&](const std::string& sprite, const glm::mat3& m, const Color& c) {
        drawn.push_back(sprite);
        // Only the star should be visited, so every call is held against the star. Its own alpha
        // of 1 times the skeleton's 0.5 gives 0.5.
        EXPECT_EQ(m, s->SlotTransform(star));
        EXPECT_FLOAT_EQ(c.a, 0.5f);
    });
    // Also catches a visitor that is never called, in which case the checks inside it would not
    // run at all.
    EXPECT_EQ(drawn, std::vector<std::string>{"skeletons/images/star.png"});

    struct Sample {
        int frame;
        std::string attachment;
        glm::vec4 color;
        float tipAngle;  // the tip's x axis, in degrees
    };
    s->SetAnimation(0, "blink", false);
    // The tip starts at 90° because it inherits the arm's turn, and its own key adds 90 more to
    // make 180. A null attachment is reported as an empty string.
    std::vector<Sample> expected = {
        {1, "skeletons/images/star.png", {0, 1, 0, 1}, 90},  // before the first attachment key: setup
        {2, "", {0, 1, 0, 1}, 90},                           // hidden at 0.2; stepped colour holds
        {3, "", {0, 0, 1, 1}, 180},                          // 0.3: stepped angle jumps to 90 more
        {4, "skeletons/images/sparkle.png", {0, 0, 1, 1}, 180},
    };
    for (const auto& e : expected) {
        // One step for each row, so row n is checked at n * 0.1 s.
        Steps(1);
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_EQ(s->SlotAttachment(star), e.attachment);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(Rgba(s->SlotColor(star)), e.color, 1e-4f)));
        // Normalised because the arm's scaleX of 2 can stretch the axis; only its direction is
        // compared.
        glm::vec2 axis = glm::normalize(glm::vec2(s->BoneTransform(tip)[0]));
        float radians = glm::radians(e.tipAngle);
        EXPECT_TRUE(
            glm::all(glm::epsilonEqual(axis, glm::vec2(std::cos(radians), std::sin(radians)), 1e-4f)));
    }

    // The world matrix goes through the object's transform.
    s->transform().SetLocalPosition({100, 200, 0});
    // Multiplying by (0, 0, 0, 1) picks out where the slot's origin lands in the world.
    glm::vec4 p = s->ToWorldMatrix(s->SlotTransform(star)) * glm::vec4(0, 0, 0, 1);
    glm::vec2 local = Origin(s->SlotTransform(star));
    // The object is neither turned nor scaled, so its position is simply added to the local one.
    EXPECT_NEAR(p.x, 100 + local.x, 1e-3);
    EXPECT_NEAR(p.y, 200 + local.y, 1e-3);
}

TEST(SkeletonData, DamagedFilesFailWithTheAddressAndTheFault) {
    struct Case {
        const char* json;
        const char* fault;
    };
    // Each text carries one fault, and the expected fragment shows how precisely it is located: by
    // bone, slot or animation, and for keys by index from 0, so "scale key 1" is the second key.
    // The number 1e400 is beyond even a double, so the JSON parser itself refuses it. The scale
    // bound of 16 holds for negative values too, hence -16.5.
    std::vector<Case> cases = {
        {"{", "not valid JSON"},
        {R"({"bones": [{"name": "a", "x": 1e400}]})", "not valid JSON: [json.exception.out_of_range.406]"},
        {"[]", "expected an object"},
        {R"({"bones": []})", "'bones' must be a list of at least one bone"},
        {R"({"bones": [{"name": "a", "parent": "b"}]})",
         "bone 'a': parent 'b' is not a bone listed before it"},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "bone 'a': a second bone of this name"},
        {R"({"bones": [{"name": "a", "rotaton": 3}]})", "bone 'a': unknown field 'rotaton'"},
        {R"({"bones": [{"name": "a", "x": "1"}]})", "'x' must be a number"},
        {R"({"bones": [{"name": "root", "scaleX": 100}]})",
         "bone 'root': 'scaleX' is 100, beyond the bound of 16 either way"},
        {R"({"bones": [{"name": "root", "scaleY": -16.5}]})", "'scaleY' is -16.5, beyond the bound of 16"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"scale":
            [{"time": 0, "x": 1}, {"time": 1, "y": 40}]}}}}})",
         "animation 'go', bone 'a', scale key 1: 'y' is 40, beyond the bound of 16 either way"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "b"}]})",
         "slot 's': unknown bone 'b'"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "fffff"}]})",
         "'color' must be a colour"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"b": {}}}}})",
         "animation 'go', bone 'b': no such bone"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"slots": {"s": {}}}}})",
         "animation 'go', slot 's': no such slot"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"rotate":
            [{"time": 0.5, "angle": 1}, {"time": 0.2, "angle": 2}]}}}}})",
         "animation 'go', bone 'a', rotate key 1: key times must start at 0 or later and never go back"},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"bones": {"a": {"rotate":
            [{"time": 0, "angle": 1, "curve": "bezier"}]}}}}})",
         "'curve' must be \"linear\" or \"stepped\""},
        {R"({"bones": [{"name": "a"}], "animations": {"go": {"duration": -1}}})",
         "'duration' must not be negative"},
    };
    // Each of the 100000 opening brackets is closed again, so the text is well formed and only its
    // depth is at fault.
    const std::string deep =
        R"({"bones": [{"name": "a"}], "name": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // A case keeps a bare pointer into the string, so `deep` has to live until the loop is done.
    cases.push_back({deep.c_str(), "JSON nested deeper than 256 levels"});
    for (const auto& c : cases) {
        try {
            SkeletonData::Parse(c.json, "skeletons/broken.skel.json");
            ADD_FAILURE() << c.json << ": parsed";
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            // Searching back from position 0 can match only at the very start, so the message has
            // to begin with this prefix.
            EXPECT_EQ(what.rfind("skeleton 'skeletons/broken.skel.json': ", 0), 0u) << what;
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
        }
    }
    // "burst" states no duration, so it is taken from its latest key: the arm's at 0.5 s, not the
    // glow's at 0.4 s.
    auto data = Data();
    EXPECT_FLOAT_EQ(data->FindAnimation("burst")->duration, 0.5f);  // from its last key
    EXPECT_TRUE(SkeletonData::AcceptsExtension(".json"));
    EXPECT_FALSE(SkeletonData::AcceptsExtension(".png"));
}

}  // namespace
