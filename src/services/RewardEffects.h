#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Image.h"

namespace stockroom {

// The reward and prop effects of the main scene: the coin burst, icons flying into the coin or
// cash counter, the shuffle effect and the undo effect.
class RewardEffects : public engine::Behaviour {
    ENGINE_CLASS(RewardEffects, engine::Behaviour)
public:
    using Action = std::function<void()>;

    static engine::Ref<RewardEffects> Instance;

    static constexpr int kFlyingIcons = 10;
    static constexpr float kScatterRadius = 50.0f;
    static constexpr float kIconFlight = 0.1f;
    static constexpr float kWithdrawDelay = 0.3f;
    static constexpr float kUndoTurn = 0.47f;

    engine::Ref<engine::SkeletonAnimation> jbSkeleton;
    engine::Ref<engine::GameObject> xp;
    engine::Ref<engine::SkeletonAnimation> xpSkeleton;
    engine::Ref<engine::RectTransform> cq;
    engine::Ref<engine::SkeletonAnimation> cqSkeleton;
    engine::Ref<engine::SkeletonAnimation> cqSkeleton2;
    engine::Ref<engine::Image> cpImage;
    engine::Ref<engine::RectTransform> targetPos;
    engine::Ref<engine::RectTransform> cpParent;
    engine::Ref<engine::Image> jbImage;
    engine::Ref<engine::RectTransform> jbTargetPos;
    engine::Ref<engine::RectTransform> jbParent;

    void Awake() override;
    void OnDestroy() override;

    // Plays `animationName` once on the coin burst, shown only while it plays.
    void PlayJbBurst(const std::string& animationName);
    // Ten coin icons burst out at the world `position` and fly one by one into the coin counter;
    // `action` (may be empty) runs when the last has arrived.
    void FlyJbAnimation(glm::vec3 position, Action action);
    // The same for cash icons into the cash counter, with the cash sound.
    void FlyCpAnimation(Action action);
    // The shuffle effect; `action` runs when it ends. A second call before the first ends
    // replaces the action, so only the later one runs.
    void PlayXpAnimation(Action action);
    // The undo effect at the world `position`; `action` runs when it ends, replaced as above.
    void PlayCqAnimation(glm::vec3 position, Action action);

    // The timed second part of the undo effect.
    void Withdraw();

private:
    void JbResult();
    void XpResult();
    void CqResult2();
    void Fly(const engine::Ref<engine::Image>& icon, const engine::Ref<engine::RectTransform>& parent,
             const engine::Ref<engine::RectTransform>& target, bool cashSound, Action action);

    Action _xpAction;
    Action _cqAction;
};

}  // namespace stockroom
