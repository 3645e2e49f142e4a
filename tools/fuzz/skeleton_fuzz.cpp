// Fuzz target for the skeleton reader (docs/skeleton.md): the effect files of assets/skeletons.
// Build and run: see README.md beside this file.
//
// Input: a skeleton's JSON text. A refused text must throw std::runtime_error naming the file.
// An accepted one must be consistent (parents before children, every slot on a bone, timelines
// on existing bones and slots, key times from 0 that never go back, a duration of at least 0),
// and up to four of its animations play on a skeleton component for a few frames, every bone and
// slot posed. A pose may overflow to infinity (bone scales of 1e9 multiply down a chain); the
// renderer clamps what it draws, so only the sanitizers judge the posing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

#include "FuzzCheck.h"

using engine::SkeletonData;

namespace {

using fuzz::Check;

template <class Keys>
void CheckTimes(const Keys& keys) {
    float previous = 0;
    for (const auto& key : keys) {
        Check(std::isfinite(key.time) && key.time >= previous);
        previous = key.time;
    }
}

void CheckConsistent(const SkeletonData& data) {
    const auto& bones = data.bones();
    Check(!bones.empty());
    for (size_t i = 0; i < bones.size(); ++i) {
        Check(bones[i].parent >= -1 && bones[i].parent < static_cast<int>(i));
        Check(data.FindBone(bones[i].name) == static_cast<int>(i));
    }
    for (size_t i = 0; i < data.slots().size(); ++i) {
        const auto& slot = data.slots()[i];
        Check(slot.bone >= 0 && slot.bone < static_cast<int>(bones.size()));
        Check(data.FindSlot(slot.name) == static_cast<int>(i));
    }
    for (const auto& animation : data.animations()) {
        Check(std::isfinite(animation.duration) && animation.duration >= 0);
        for (const auto& timelines : animation.bones) {
            Check(timelines.bone >= 0 && timelines.bone < static_cast<int>(bones.size()));
            CheckTimes(timelines.translate);
            CheckTimes(timelines.rotate);
            CheckTimes(timelines.scale);
        }
        for (const auto& timelines : animation.slots) {
            Check(timelines.slot >= 0 && timelines.slot < static_cast<int>(data.slots().size()));
            CheckTimes(timelines.color);
            CheckTimes(timelines.attachment);
        }
    }
}

void Pose(const engine::SkeletonAnimation& player, const SkeletonData& data) {
    for (size_t i = 0; i < data.bones().size(); ++i) {
        player.BoneTransform(static_cast<int>(i));
    }
    for (size_t i = 0; i < data.slots().size(); ++i) {
        player.SlotTransform(static_cast<int>(i));
        Check(player.SlotColor(static_cast<int>(i)).a >= 0);
    }
    size_t visible = 0;
    player.ForEachVisibleSlot([&](const std::string&, const glm::mat3&, const engine::Color&) { ++visible; });
    Check(visible <= data.slots().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<SkeletonData> skeleton;
    try {
        skeleton = SkeletonData::Parse(text, "skeletons/fuzz.skel.json");
    } catch (const std::runtime_error& e) {
        Check(std::string_view(e.what()).starts_with("skeleton 'skeletons/fuzz.skel.json': "));
        return 0;
    }
    Check(skeleton != nullptr);
    CheckConsistent(*skeleton);

    // A few animations are enough to reach every way of posing; more only costs time.
    engine::World world;
    auto* player = engine::GameObject::Create("Effect")->AddComponent<engine::SkeletonAnimation>();
    player->SetSkeletonData(skeleton);
    Pose(*player, *skeleton);
    size_t played = 0;
    for (const auto& animation : skeleton->animations()) {
        if (++played > 4) {
            break;
        }
        Check(player->SetAnimation(0, animation.name, played % 2 == 0) != nullptr);
        for (float step : {0.0f, 0.1f, animation.duration / 2, animation.duration}) {
            world.Step(step);
            Pose(*player, *skeleton);
        }
    }
    return 0;
}
