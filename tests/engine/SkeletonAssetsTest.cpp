#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::shared_ptr<SkeletonData> Load(const std::string& address) {
    std::ifstream in(std::string(STOCKROOM_ASSETS_DIR) + "/" + address, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.empty()) {
        ADD_FAILURE() << address << " is missing";
        return nullptr;
    }
    return SkeletonData::Parse(text, address);
}

int VisibleSlots(const SkeletonAnimation& s) {
    int n = 0;
    s.ForEachVisibleSlot([&](const std::string&, const glm::mat3&, const Color&) { ++n; });
    return n;
}

struct Effect {
    const char* address;
    const char* animation;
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
    auto data = Load(e.address);
    ASSERT_NE(data, nullptr);
    const SkeletonData::Animation* animation = data->FindAnimation(e.animation);
    ASSERT_NE(animation, nullptr);
    EXPECT_GT(animation->duration, 0.2f);
    EXPECT_LT(animation->duration, 2.5f);

    std::vector<std::string> sprites;
    for (const auto& slot : data->slots()) {
        sprites.push_back(slot.attachment);
    }
    for (const auto& a : data->animations()) {
        for (const auto& t : a.slots) {
            for (const auto& k : t.attachment) {
                sprites.push_back(k.value);
            }
        }
    }
    for (const auto& sprite : sprites) {
        if (!sprite.empty()) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::string(STOCKROOM_ASSETS_DIR) + "/" + sprite))
                << sprite;
        }
    }

    World world;
    auto* s = GameObject::Create("fx")->AddComponent<SkeletonAnimation>();
    s->SetSkeletonData(data);
    EXPECT_EQ(VisibleSlots(*s), 0) << "the setup pose shows nothing";
    auto entry = s->SetAnimation(0, e.animation, e.loop);
    ASSERT_NE(entry, nullptr);
    int completions = 0;
    int64_t firstAt = -1;
    entry->AddCompleteListener([&](TrackEntry&) {
        if (completions++ == 0) {
            firstAt = world.frameCount();
        }
    });
    int seen = 0;
    const int frames = static_cast<int>(std::ceil(animation->duration * 60 - 1e-3));
    for (int i = 0; i < frames; ++i) {
        world.Step(1.0f / 60);
        seen = std::max(seen, VisibleSlots(*s));
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(firstAt, frames);
    if (e.loop) {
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
                             std::string name =
                                 std::filesystem::path(info.param.address).stem().stem().string();
                             return name;
                         });

}  // namespace
