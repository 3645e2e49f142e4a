#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/anim/SkeletonData.h"
#include "engine/anim/TrackEntry.h"
#include "engine/assets/AssetRef.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/render/Color.h"
#include "engine/serial/Reflect.h"

namespace engine {

// Shows a skeleton on a scene object and plays its animations on numbered tracks; later tracks
// override earlier ones where both key the same value. Time advances each frame in scaled game
// time (times this component's time scale). An animation set during a frame starts counting on the
// next frame wherever in the frame it was set, so a 0.5 s one-shot set before or during frame N
// completes on frame N + 5 at 0.1 s steps.
//
// The pose is in skeleton space: one skeleton unit is one unit of the object's own space, with the
// skeleton's origin at the object's pivot. ToWorldMatrix lifts a pose transform to the world.
//
// Serialized fields: "skeletonData" (a skeleton address), "startingAnimation", "startingLoop",
// "timeScale", "color". What plays on the tracks is not copied with the object.
class SkeletonAnimation final : public Behaviour {
    ENGINE_CLASS(SkeletonAnimation, Behaviour)
public:
    static constexpr int kMaxTracks = 64;

    const std::shared_ptr<SkeletonData>& skeletonData() const { return data_.asset; }
    // Clears every track and shows the setup pose.
    void SetSkeletonData(std::shared_ptr<SkeletonData> data);
    // The skeleton with the address prefabs and scenes name it by.
    const AssetRef<SkeletonData>& skeletonDataRef() const { return data_; }
    void SetSkeletonDataRef(AssetRef<SkeletonData> data);

    // Starts `name` from its beginning on `track`, replacing what played there (no crossfade).
    // An unknown name, a missing skeleton or a bad track logs an error and returns null.
    std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& name, bool loop);
    // Fades what plays on `track` out to the setup pose over `mixDuration` seconds (0: at once).
    // A track that already holds the empty animation keeps it, fade and all, and returns it.
    std::shared_ptr<TrackEntry> SetEmptyAnimation(int track, float mixDuration);
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    // Stops every track without completion events and shows the setup pose.
    void ClearTracks();

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Tints every slot.
    Color color() const { return color_; }
    void SetColor(Color color) { ViewChanges::Set(color_, color); }
    // Played on track 0 when the component starts, unless something was set there already.
    const std::string& startingAnimation() const { return startingAnimation_; }
    bool startingLoop() const { return startingLoop_; }
    void SetStartingAnimation(std::string name, bool loop);
    void SetStartingAnimation(std::string name) { ViewChanges::Set(startingAnimation_, std::move(name)); }
    void SetStartingLoop(bool loop) { ViewChanges::Set(startingLoop_, loop); }

    // The current pose. Indices are those of the skeleton data's bones and slots.
    glm::mat3 BoneTransform(int bone) const;  // skeleton space
    glm::mat3 SlotTransform(int slot) const;  // its bone's
    const std::string& SlotAttachment(int slot) const;
    Color SlotColor(int slot) const;  // the slot's own, without the tint
    // Every slot with an attachment and some opacity, in draw order (later on top): its sprite
    // address, its skeleton-space transform (the sprite is drawn at its native size centred on the
    // bone) and its colour with the tint applied.
    using SlotVisitor =
        std::function<void(const std::string& sprite, const glm::mat3& transform, const Color& color)>;
    void ForEachVisibleSlot(const SlotVisitor& visit) const;
    // A skeleton-space transform as a world matrix, through the object's transform.
    glm::mat4 ToWorldMatrix(const glm::mat3& skeletonSpace) const;

    void Start() override;
    void Update() override;

private:
    struct BonePose {
        float x, y, rotation, scaleX, scaleY;
        glm::mat3 world;
    };
    struct SlotPose {
        const std::string* attachment;  // into the skeleton data, which outlives the pose
        Color color;
    };

    bool CheckTrack(int track, const char* operation) const;
    void MarkPoseDirty() {
        poseDirty_ = true;
        ViewChanges::Note();
    }
    void Advance(float delta);
    void EnsurePose() const;
    void Apply(const SkeletonData::Animation& animation, float time, float alpha) const;

    AssetRef<SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
    float timeScale_ = 1;
    Color color_ = Color::White();
    std::string startingAnimation_;
    bool startingLoop_ = false;

    mutable bool poseDirty_ = true;
    mutable std::vector<BonePose> bones_;
    mutable std::vector<SlotPose> slots_;
};

}  // namespace engine
