/*
 * Plays keyed animations on a skeleton and works out the pose when someone asks for it. Update
 * moves the clocks of the track entries and marks the pose dirty if that changed something to
 * draw; the const getters call EnsurePose, which starts from the setup pose, applies the tracks in
 * index order and then multiplies the bone matrices down the hierarchy. Completions are collected
 * while the tracks advance and fired last, because a listener may change the tracks.
 */
#include "engine/anim/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Frame times are summed in doubles and sampled in floats; a key this close ahead counts as
// reached, so a key at 0.3 s shows on the third 0.1 s frame.
constexpr float kKeyEpsilon = 1e-5f;
// Slack for the end of a fade: track time is a sum of frame steps and can land just under the mix
// duration, which would keep the faded entry for one more frame.
constexpr double kTimeEpsilon = 1e-6;

// Without a world the result is -1, which TakeFrame reads as no frame counting, so every call then
// advances.
int64_t CurrentFrame() {
    return World::HasCurrent() ? World::Current().frameCount() : -1;
}

// Each entry moves on once per frame, from the frame after the one it was set in, whatever the
// order of updates within a frame.
bool TakeFrame(int64_t frame, int64_t created, int64_t& advanced) {
    // An entry set in frame 7 is refused in frame 7, taken once in frame 8, and refused again if
    // frame 8 asks twice.
    if (frame >= 0 && (created == frame || advanced == frame)) {
        return false;
    }
    advanced = frame;
    return true;
}

// The value of a timeline at `time`; false before its first key (the setup value holds there).
template <class V>
V Mix(const V& from, const V& to, float t) {
    return from + (to - from) * t;
}

// The compiler prefers this overload to the template, so colour keys blend through Color::Lerp.
Color Mix(const Color& from, const Color& to, float t) {
    return Color::Lerp(from, to, t);
}

// Attachments come out as pointers into the data, sparing a copy of each address every frame.
template <class V>
using Sampled = std::conditional_t<std::is_same_v<V, std::string>, const std::string*, V>;

// Finds the last key reached at `time` and, on a linear curve, blends towards the next one. Keys
// of 0 at 0 s and 10 at 0.5 s give 4 at 0.2 s. On false `out` is left untouched, so callers may
// read it only after true.
template <class V>
bool Sample(const std::vector<SkeletonData::Key<V>>& keys, float time, Sampled<V>& out) {
    if (keys.empty() || time + kKeyEpsilon < keys.front().time) {
        return false;
    }
    // The first key still ahead. The test above used the same epsilon, so at least one key lies
    // before it and next - 1 is valid; among keys with equal times the last one wins.
    auto next = std::upper_bound(keys.begin(), keys.end(), time + kKeyEpsilon,
                                 [](float t, const SkeletonData::Key<V>& k) { return t < k.time; });
    const auto& key = *(next - 1);
    if constexpr (std::is_same_v<V, std::string>) {
        out = &key.value;
    } else {
        // After the last key its value holds for good.
        if (next == keys.end() || key.curve == SkeletonData::Curve::Stepped) {
            out = key.value;
        } else {
            float span = next->time - key.time;
            // The epsilon can accept a key slightly early, making time - key.time negative; the
            // clamp then gives the key's own value.
            float f = span > 0 ? std::clamp((time - key.time) / span, 0.0f, 1.0f) : 1.0f;
            out = Mix(key.value, next->value, f);
        }
    }
    return true;
}

// Scales first, then rotates by degrees, then moves; glm takes the numbers column by column. With
// rotation 90 and scale (2, 1), the point (1, 0) lands at (x, y + 2).
glm::mat3 LocalMatrix(float x, float y, float rotation, float scaleX, float scaleY) {
    float r = rotation * 3.14159265358979323846f / 180.0f;
    float c = std::cos(r);
    float s = std::sin(r);
    return glm::mat3(c * scaleX, s * scaleX, 0, -s * scaleY, c * scaleY, 0, x, y, 1);
}

// The tint as prefabs write colours.
struct TintTraits {
    static std::string TypeName() { return ColorTraits::TypeName(); }
    static Json Write(const Color& c, WriteContext&) { return ColorTraits::Format({c.r, c.g, c.b, c.a}); }
    static void Read(const Json& j, Color& out, ReadContext&) {
        glm::vec4 v = ColorTraits::Parse(j);
        out = {v.r, v.g, v.b, v.a};
    }
};

}  // namespace

ENGINE_REGISTER_CLASS(SkeletonAnimation, "engine.SkeletonAnimation") {
    // This and timeScale go through their setters, so a skeleton that differs clears the tracks
    // and a negative time scale becomes 0.
    c.Property("skeletonData", &SkeletonAnimation::skeletonDataRef, &SkeletonAnimation::SetSkeletonDataRef);
    c.Field("startingAnimation", &SkeletonAnimation::startingAnimation_);
    c.Field("startingLoop", &SkeletonAnimation::startingLoop_);
    c.Property("timeScale", &SkeletonAnimation::timeScale, &SkeletonAnimation::SetTimeScale);
    c.FieldWith<TintTraits>("color", &SkeletonAnimation::color_);
}

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<SkeletonData> data) {
    // The address must be read before `data` is moved from below.
    std::string address = data ? data->address() : std::string();
    SetSkeletonDataRef(AssetRef<SkeletonData>(std::move(address), std::move(data)));
}

void SkeletonAnimation::SetSkeletonDataRef(AssetRef<SkeletonData> data) {
    // Compared by asset, not address, and before the move overwrites data_. Track entries carry
    // bone and slot indices of their own skeleton, and slots_ points into its strings, so a
    // different skeleton must drop the tracks and rebuild the pose.
    const bool changed = data.asset != data_.asset;
    data_ = std::move(data);
    if (changed) {
        tracks_.clear();
        MarkPoseDirty();
    }
}

// Accepts 0 to 63. Without the upper bound a mistaken index would make the callers grow tracks_ to
// match it.
bool SkeletonAnimation::CheckTrack(int track, const char* operation) const {
    if (track < 0 || track >= kMaxTracks) {
        Log::Error(std::string(operation) + " on '" + name() + "': track " + std::to_string(track) +
                   " is out of range");
        return false;
    }
    return true;
}

// Everything is checked before tracks_ is touched, so a failed call leaves the current animation
// playing. Asking for the animation already on the track restarts it with a new entry.
std::shared_ptr<TrackEntry> SkeletonAnimation::SetAnimation(int track, const std::string& animationName,
                                                            bool loop) {
    if (!CheckTrack(track, "SetAnimation")) {
        return nullptr;
    }
    if (!data_) {
        Log::Error("skeleton on '" + name() + "' has no skeleton data to play '" + animationName + "'");
        return nullptr;
    }
    const SkeletonData::Animation* animation = data_->FindAnimation(animationName);
    if (animation == nullptr) {
        Log::Error("skeleton '" + data_->address() + "' on '" + name() + "' has no animation '" +
                   animationName + "'");
        return nullptr;
    }
    auto entry = std::make_shared<TrackEntry>();
    entry->trackIndex_ = track;
    entry->animationName_ = animationName;
    entry->data_ = data_.asset;
    // Points into the skeleton's own list of animations, so it is good only while that skeleton
    // lives.
    entry->animation_ = animation;
    entry->loop_ = loop;
    entry->duration_ = animation->duration;
    entry->createdFrame_ = CurrentFrame();
    // Tracks skipped over by the growth hold null, which Advance and EnsurePose pass by.
    if (tracks_.size() <= static_cast<size_t>(track)) {
        tracks_.resize(static_cast<size_t>(track) + 1);
    }
    tracks_[static_cast<size_t>(track)] = entry;
    MarkPoseDirty();
    return entry;
}

// The new entry has no animation of its own; EnsurePose applies the one in mixingFrom_ with a
// falling weight until Advance lets go of it. No skeleton is needed for this.
std::shared_ptr<TrackEntry> SkeletonAnimation::SetEmptyAnimation(int track, float mixDuration) {
    if (!CheckTrack(track, "SetEmptyAnimation")) {
        return nullptr;
    }
    if (tracks_.size() <= static_cast<size_t>(track)) {
        tracks_.resize(static_cast<size_t>(track) + 1);
    }
    // Taken after the resize, which may move the elements and leave an earlier reference dangling.
    auto& current = tracks_[static_cast<size_t>(track)];
    if (current && current->isEmptyAnimation()) {
        return current;
    }
    // NaN, infinite and negative durations all become 0, an immediate cut; an infinite fade would
    // never end.
    float mix = std::isfinite(mixDuration) ? std::max(0.0f, mixDuration) : 0.0f;
    auto entry = std::make_shared<TrackEntry>();
    entry->trackIndex_ = track;
    entry->data_ = data_.asset;
    entry->duration_ = mix;
    entry->mixDuration_ = mix;
    entry->createdFrame_ = CurrentFrame();
    // Must come before `current` is overwritten, as it refers to the track itself. An empty entry
    // already returned above, so a fade never starts from another fade.
    if (current && mix > 0) {
        entry->mixingFrom_ = current;
    }
    current = entry;
    MarkPoseDirty();
    return entry;
}

// A bad or unused track gives null without an error, which lets Start probe track 0 while tracks_
// is still empty.
std::shared_ptr<TrackEntry> SkeletonAnimation::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) {
        return nullptr;
    }
    return tracks_[static_cast<size_t>(track)];
}

void SkeletonAnimation::ClearTracks() {
    tracks_.clear();
    MarkPoseDirty();
}

void SkeletonAnimation::SetStartingAnimation(std::string animationName, bool loop) {
    startingAnimation_ = std::move(animationName);
    startingLoop_ = loop;
}

void SkeletonAnimation::Start() {
    if (!startingAnimation_.empty() && !GetCurrent(0)) {
        SetAnimation(0, startingAnimation_, startingLoop_);
    }
}

void SkeletonAnimation::Update() {
    Advance(Time::deltaTime() * timeScale_);
}

void SkeletonAnimation::Advance(float delta) {
    // Shares ownership, so an entry whose fade has just ended, or which a listener replaces, lives
    // until its completions have fired.
    struct Ended {
        std::shared_ptr<TrackEntry> entry;
        int times;
    };
    std::vector<Ended> ended;
    const int64_t frame = CurrentFrame();
    // A pose held still (a one-shot at its end, nothing playing) is not a change to draw.
    bool moved = false;
    for (auto& entry : tracks_) {
        if (!entry) {
            continue;
        }
        // The animation fading out keeps running, so it can still complete during the fade.
        if (auto& from = entry->mixingFrom_) {
            if (TakeFrame(frame, from->createdFrame_, from->advancedFrame_)) {
                const float was = from->animationTime();
                if (int n = from->Advance(delta)) {
                    ended.push_back({from, n});
                }
                moved = moved || from->animationTime() != was;
            }
        }
        if (TakeFrame(frame, entry->createdFrame_, entry->advancedFrame_)) {
            const float was = entry->animationTime();
            const double trackWas = entry->trackTime_;
            if (int n = entry->Advance(delta)) {
                ended.push_back({entry, n});
            }
            // Fade weights follow the track time, so the pose changes even while both animation
            // times stand still, as with a one-shot held at its end.
            moved = moved || entry->animationTime() != was ||
                    (entry->mixingFrom_ != nullptr && entry->trackTime_ != trackWas);
        }
        if (entry->mixingFrom_ && entry->trackTime_ + kTimeEpsilon >= entry->mixDuration_) {
            entry->mixingFrom_.reset();
            moved = true;
        }
    }
    if (moved) {
        MarkPoseDirty();
    }

    // Listeners may replace tracks, switch this object off or destroy it at once; from here on
    // only locals are touched, and nothing once this component is gone.
    const uint64_t self = InstanceId();
    for (auto& e : ended) {
        for (int i = 0; i < e.times; ++i) {
            e.entry->FireComplete();
            if (!Object::IsAlive(self)) {
                return;
            }
        }
    }
}

// Rebuilds from the setup pose each time, never from the last pose, so the result depends on the
// current track times and not on how many frames led there.
void SkeletonAnimation::EnsurePose() const {
    if (!poseDirty_) {
        return;
    }
    poseDirty_ = false;
    bones_.clear();
    slots_.clear();
    if (!data_) {
        return;
    }
    for (const auto& b : data_->bones()) {
        bones_.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY, glm::mat3(1)});
    }
    for (const auto& s : data_->slots()) {
        slots_.push_back({&s.attachment, s.color});
    }
    for (const auto& entry : tracks_) {
        if (!entry) {
            continue;
        }
        if (const auto& from = entry->mixingFrom_; from && from->animation_ != nullptr) {
            // With 0.1 s of a 0.4 s fade gone, progress is 0.25 and the old animation is applied
            // at 0.75.
            float progress =
                entry->mixDuration_ > 0 ? static_cast<float>(entry->trackTime_ / entry->mixDuration_) : 1.0f;
            Apply(*from->animation_, from->animationTime(), 1.0f - std::clamp(progress, 0.0f, 1.0f));
        }
        if (entry->animation_ != nullptr) {
            Apply(*entry->animation_, entry->animationTime(), 1.0f);
        }
    }
    const auto& setup = data_->bones();
    for (size_t i = 0; i < bones_.size(); ++i) {
        BonePose& b = bones_[i];
        glm::mat3 local = LocalMatrix(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
        // Parse accepts only parents listed before their children, so the parent's world matrix is
        // already final and one pass is enough.
        b.world = setup[i].parent >= 0 ? bones_[static_cast<size_t>(setup[i].parent)].world * local : local;
    }
}

// Moves the pose reached so far towards the keyed values by `alpha`; 1 replaces what earlier
// tracks set. Bone keys are relative to the setup pose: offsets for position and rotation, factors
// for scale. With setup x 10, a key of 4 and a current x of 10, alpha 0.5 gives 12.
void SkeletonAnimation::Apply(const SkeletonData::Animation& animation, float time, float alpha) const {
    if (alpha <= 0) {
        return;
    }
    const auto& setupBones = data_->bones();
    for (const auto& t : animation.bones) {
        BonePose& b = bones_[static_cast<size_t>(t.bone)];
        const SkeletonData::Bone& setup = setupBones[static_cast<size_t>(t.bone)];
        glm::vec2 v;
        float angle;
        if (Sample(t.translate, time, v)) {
            b.x += (setup.x + v.x - b.x) * alpha;
            b.y += (setup.y + v.y - b.y) * alpha;
        }
        if (Sample(t.rotate, time, angle)) {
            // Blends plain degrees without seeking the shorter way round: halfway from 0 to 350 is
            // 175.
            b.rotation += (setup.rotation + angle - b.rotation) * alpha;
        }
        if (Sample(t.scale, time, v)) {
            b.scaleX += (setup.scaleX * v.x - b.scaleX) * alpha;
            b.scaleY += (setup.scaleY * v.y - b.scaleY) * alpha;
        }
    }
    for (const auto& t : animation.slots) {
        SlotPose& s = slots_[static_cast<size_t>(t.slot)];
        Color c;
        if (Sample(t.color, time, c)) {
            // Unlike bone values, a keyed colour is absolute and does not multiply the setup
            // colour.
            s.color = Color::Lerp(s.color, c, alpha);
        }
        // A sprite cannot be half shown: a fading animation keeps its attachments for the first
        // half of the fade.
        const std::string* attachment = nullptr;
        if (alpha >= 0.5f && Sample(t.attachment, time, attachment)) {
            // A key without an attachment gives an empty string, which hides the slot in
            // ForEachVisibleSlot.
            s.attachment = attachment;
        }
    }
}

// A bad index throws std::out_of_range, a negative one too, since the cast makes it huge. Without
// a skeleton there are no bones, so every index is bad.
glm::mat3 SkeletonAnimation::BoneTransform(int bone) const {
    EnsurePose();
    return bones_.at(static_cast<size_t>(bone)).world;
}

glm::mat3 SkeletonAnimation::SlotTransform(int slot) const {
    EnsurePose();
    return bones_.at(static_cast<size_t>(data_->slots().at(static_cast<size_t>(slot)).bone)).world;
}

// The reference leads into the skeleton data and must not be kept beyond that data's life.
const std::string& SkeletonAnimation::SlotAttachment(int slot) const {
    EnsurePose();
    return *slots_.at(static_cast<size_t>(slot)).attachment;
}

Color SkeletonAnimation::SlotColor(int slot) const {
    EnsurePose();
    return slots_.at(static_cast<size_t>(slot)).color;
}

// The visitor runs inside the loop over the cached pose, so it must not swap the skeleton, nor
// change tracks and then read the pose, which would rebuild slots_ under the loop.
void SkeletonAnimation::ForEachVisibleSlot(const SlotVisitor& visit) const {
    EnsurePose();
    if (!data_) {
        return;
    }
    const auto& setup = data_->slots();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SlotPose& s = slots_[i];
        Color c = s.color * color_;
        // Tests the tinted opacity, so a tint with alpha 0 hides the whole skeleton.
        if (s.attachment->empty() || c.a <= 0) {
            continue;
        }
        visit(*s.attachment, bones_[static_cast<size_t>(setup[i].bone)].world, c);
    }
}

// Carries the 2D rotation and scale over, and moves the translation from the third column to the
// fourth; z stays as in the identity matrix.
glm::mat4 SkeletonAnimation::ToWorldMatrix(const glm::mat3& m) const {
    glm::mat4 lifted(1);
    lifted[0][0] = m[0][0];
    lifted[0][1] = m[0][1];
    lifted[1][0] = m[1][0];
    lifted[1][1] = m[1][1];
    lifted[3][0] = m[2][0];
    lifted[3][1] = m[2][1];
    return transform().LocalToWorldMatrix() * lifted;
}

}  // namespace engine
