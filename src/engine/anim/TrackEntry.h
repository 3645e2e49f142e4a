#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/SkeletonData.h"

namespace engine {

// One animation playing on one track of a skeleton component, as SetAnimation and
// SetEmptyAnimation hand it out. It holds no pointer to the component, so a caller may keep it
// after the component is gone (its listeners then never run again).
class TrackEntry {
public:
    using Listener = std::function<void(TrackEntry&)>;

    int trackIndex() const { return trackIndex_; }
    // Empty for the empty animation.
    const std::string& animationName() const { return animationName_; }
    bool isEmptyAnimation() const { return animation_ == nullptr; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // Seconds; for the empty animation, its mix duration.
    float duration() const { return duration_; }
    float mixDuration() const { return mixDuration_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Seconds since the entry began (scaled), and where that falls in the animation.
    double trackTime() const { return trackTime_; }
    float animationTime() const;
    // A one-shot that has reached its end (it then holds its last pose).
    bool isComplete() const { return completions_ > 0 && !loop_; }

    // Called each time the entry reaches the end of its animation: once for a one-shot, at the end
    // of every pass for a loop; for the empty animation, when its fade-out is over. Listeners may
    // set animations, switch objects off or destroy them.
    int AddCompleteListener(Listener listener);
    void RemoveCompleteListener(int id);

private:
    friend class SkeletonAnimation;

    // Advances by `delta` and returns how many ends of the animation it passed.
    int Advance(double delta);
    void FireComplete();

    int trackIndex_ = 0;
    std::string animationName_;
    std::shared_ptr<const SkeletonData> data_;  // keeps animation_ alive
    const SkeletonData::Animation* animation_ = nullptr;
    bool loop_ = false;
    float duration_ = 0;
    float mixDuration_ = 0;
    float timeScale_ = 1;
    double trackTime_ = 0;
    int64_t completions_ = 0;
    int64_t createdFrame_ = -1;
    int64_t advancedFrame_ = -1;
    // For the empty animation: the entry it fades out.
    std::shared_ptr<TrackEntry> mixingFrom_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
