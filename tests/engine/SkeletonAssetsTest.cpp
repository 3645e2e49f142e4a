/*
 * Loads the game's skeleton files and plays them in a real World, checking that each listed effect
 * exists, finds its sprites, shows something and ends invisible. A second test writes broken
 * skeletons to a scratch directory and checks that loading fails with an error naming both the
 * asset and the cause. The last one builds an object from prefab JSON and copies it, then checks
 * that the audio and skeleton settings reached both and that the starting animation really runs on
 * the copy.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

// Counts through the visitor that reports what is to be drawn, so a slot faded to nothing does not
// count.
int VisibleSlots(const SkeletonAnimation& s) {
    int n = 0;
    s.ForEachVisibleSlot([&](const std::string&, const glm::mat3&, const Color&) { ++n; });
    return n;
}

struct Effect {
    const char* address;
    const char* animation;
    // A one-shot has to end invisible by itself; a looping effect is faded out by the test first.
    bool loop;
};

void PrintTo(const Effect& e, std::ostream* os) {
    *os << e.address << " \"" << e.animation << "\"";
}

// The effects the game plays by name: a good's burst, the coin burst, the victory shower, the
// shuffle and the two parts of the undo, and the idle calls on the menu buttons.
class SkeletonAssetsTest : public ::testing::TestWithParam<Effect> {};

TEST_P(SkeletonAssetsTest, PlaysByTheGamesNameAndLeavesNothingBehind) {
    const Effect& e = GetParam();
    AssetCatalogue catalogue(STOCKROOM_ASSETS_DIR);
    auto data = catalogue.LoadNow<SkeletonData>(e.address);
    const SkeletonData::Animation* animation = data->FindAnimation(e.animation);
    ASSERT_NE(animation, nullptr);
    // Bounds for a sensible effect length. Below 2.5 s the frame loop further down takes at most
    // 150 steps.
    EXPECT_GT(animation->duration, 0.2f);
    EXPECT_LT(animation->duration, 2.5f);

    // Loading resolved every sprite it names.
    EXPECT_FALSE(data->SpriteAddresses().empty());
    for (const auto& sprite : data->SpriteAddresses()) {
        auto resolved = data->SpriteFor(sprite);
        ASSERT_NE(resolved, nullptr) << sprite;
        // Compares pointers: the catalogue must hand out the sprite the skeleton already holds,
        // not a second copy.
        EXPECT_EQ(resolved, catalogue.LoadNow<Sprite>(sprite));
    }

    World world;
    auto* s = GameObject::Create("fx")->AddComponent<SkeletonAnimation>();
    s->SetSkeletonData(data);
    EXPECT_EQ(VisibleSlots(*s), 0) << "the setup pose shows nothing";
    auto entry = s->SetAnimation(0, e.animation, e.loop);
    ASSERT_NE(entry, nullptr);
    int completions = 0;
    int64_t firstAt = -1;
    // Only the first completion's frame is kept, because a looping entry completes again at every
    // pass.
    entry->AddCompleteListener([&](TrackEntry&) {
        if (completions++ == 0) {
            firstAt = world.frameCount();
        }
    });
    int seen = 0;
    // Frames needed at 60 a second, rounded up. The 1e-3 absorbs float error: a 0.5 s duration
    // that comes out as 30.00001 frames would otherwise round up to 31.
    const int frames = static_cast<int>(std::ceil(animation->duration * 60 - 1e-3));
    for (int i = 0; i < frames; ++i) {
        world.Step(1.0f / 60);
        // Keeps the peak over all frames, since an effect may show nothing in its first or last
        // one.
        seen = std::max(seen, VisibleSlots(*s));
    }
    EXPECT_GT(seen, 0);
    // The world is new, so its frame count equals the steps taken: the effect must complete
    // exactly on the last one.
    EXPECT_EQ(firstAt, frames);
    if (e.loop) {
        // A loop does not end by itself, so it is faded to the setup pose. The 31 frames last
        // about 0.517 s, just past the 0.5 s mix.
        s->SetEmptyAnimation(0, 0.5f);
        for (int i = 0; i < 31; ++i) {
            world.Step(1.0f / 60);
        }
    }
    EXPECT_EQ(VisibleSlots(*s), 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, SkeletonAssetsTest,
                         ::testing::Values(Effect{"skeletons/boom.skel.json", "boom", false},
                                           Effect{"skeletons/coin_burst.skel.json", "animation3", false},
                                           Effect{"skeletons/victory.skel.json", "animation", false},
                                           Effect{"skeletons/shuffle.skel.json", "animation", false},
                                           Effect{"skeletons/undo_arrow.skel.json", "animation", false},
                                           Effect{"skeletons/undo_puff.skel.json", "xiaochu", false},
                                           Effect{"skeletons/signin_button.skel.json", "animation", true},
                                           Effect{"skeletons/task_button.skel.json", "animation", true},
                                           Effect{"skeletons/tx_button.skel.json", "animation", true}),
                         [](const auto& info) {
                             // The first stem() drops ".json" and the second ".skel", so
                             // "skeletons/boom.skel.json" gives "boom". The slash and dots have to
                             // go because test names may not hold them.
                             std::string name =
                                 std::filesystem::path(info.param.address).stem().stem().string();
                             return name;
                         });

// A directory of its own for files a test writes, removed afterwards.
class ScratchAssets {
public:
    ScratchAssets() {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for instances within one process.
        root_ = std::filesystem::temp_directory_path() /
                ("stockroom-skeleton-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Write creates files but no folders, so this one has to exist before the first call.
        std::filesystem::create_directories(root_ / "skeletons");
    }
    ~ScratchAssets() { std::filesystem::remove_all(root_); }
    void Write(const std::string& address, const std::string& text) const {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a load reads it.
        std::ofstream(root_ / address, std::ios::binary) << text;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

TEST(SkeletonCatalogue, ASkeletonWithAMissingSpriteFailsItsOwnLoad) {
    ScratchAssets assets;
    assets.Write("skeletons/lost.skel.json",
                 R"({"bones": [{"name": "root"}],
                     "slots": [{"name": "s", "bone": "root", "attachment": "skeletons/images/gone.png"}]})");
    assets.Write("skeletons/bad.skel.json", R"({"bones": [{"name": "root", "parent": "root"}]})");
    AssetCatalogue catalogue(assets.root());
    // The first skeleton is well formed but names a sprite that does not exist. The second has a
    // bone that is its own parent, which breaks the rule that a parent comes earlier in the list.
    for (const auto& [address, fault] :
         {std::pair{"skeletons/lost.skel.json", "asset 'skeletons/images/gone.png' not found"},
          std::pair{"skeletons/bad.skel.json", "parent 'root' is not a bone listed before it"}}) {
        try {
            catalogue.LoadNow<SkeletonData>(address);
            ADD_FAILURE() << address << " loaded";
        } catch (const AssetError& e) {
            std::string what = e.what();
            // The error must name the skeleton that was asked for, even when the fault lies in a
            // sprite it needs.
            EXPECT_NE(what.find(std::string("asset '") + address + "' is damaged"), std::string::npos)
                << what;
            EXPECT_NE(what.find(fault), std::string::npos) << what;
        }
    }
}

// The game places its players and skeleton graphics in prefabs and scenes, and copies them.
TEST(SkeletonCatalogue, PrefabsSetThePlayersAndSkeletonsAndCopiesKeepThem) {
    World world;
    AssetCatalogue catalogue(STOCKROOM_ASSETS_DIR);
    // Component types may be given by short or by qualified name; one of each is used here.
    auto prefab = PrefabAsset::FromJson(Json::parse(R"({
        "name": "Effects",
        "components": [
          {"type": "AudioSource", "fields": {"clip": "sounds/bgm.ogg", "loop": true, "volume": 0.4}},
          {"type": "engine.SkeletonAnimation",
           "fields": {"skeletonData": "skeletons/signin_button.skel.json", "startingAnimation": "animation",
                      "startingLoop": true, "timeScale": 2, "color": "#ffffff80"}}
        ]})"),
                                        "test/Effects.prefab", catalogue);
    GameObject* made = prefab->Instantiate();
    // Copied from the live object, not from the prefab, so the settings have to survive both
    // steps.
    GameObject* copy = Instantiate(*made);
    for (GameObject* o : {made, copy}) {
        auto* audio = o->GetComponent<AudioSource>();
        ASSERT_NE(audio, nullptr);
        // The clip must be the catalogue's own object, and the address it came from is kept beside
        // it.
        EXPECT_EQ(audio->clip(), catalogue.LoadNow<AudioClip>("sounds/bgm.ogg"));
        EXPECT_EQ(audio->clipRef().address, "sounds/bgm.ogg");
        EXPECT_TRUE(audio->loop());
        EXPECT_FLOAT_EQ(audio->volume(), 0.4f);
        auto* skeleton = o->GetComponent<SkeletonAnimation>();
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->skeletonData(),
                  catalogue.LoadNow<SkeletonData>("skeletons/signin_button.skel.json"));
        EXPECT_FLOAT_EQ(skeleton->timeScale(), 2);
        EXPECT_FLOAT_EQ(skeleton->color().a, 128.0f / 255);
    }
    // The starting animation plays, at twice the speed: a 1.2 s pass ends on the sixth 0.1 s frame.
    world.Step(0.1f);
    auto entry = copy->GetComponent<SkeletonAnimation>()->GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->animationName(), "animation");
    EXPECT_TRUE(entry->loop());
    int passes = 0;
    entry->AddCompleteListener([&](TrackEntry&) { ++passes; });
    // With the step above this makes seven frames, at most 1.4 s of animation time at double
    // speed. That is one full 1.2 s pass and only the start of a second, so a single completion is
    // due.
    for (int i = 0; i < 6; ++i) {
        world.Step(0.1f);
    }
    EXPECT_EQ(passes, 1);
}

}  // namespace
