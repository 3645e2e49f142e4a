/*
 * Plays short visual effects and, for all but the coin burst, runs the caller's action when the
 * effect ends. The skeleton effects switch their objects on, play once on track 0, and let the
 * track's complete listener call a result method that switches them off again. The flying icons
 * are temporary copies moved by one tween sequence, whose last step runs the action. When an
 * animation yields no entry or the copies cannot be made, the same ending is reached at once, so a
 * caller waiting for its action still goes on.
 */
#include "services/RewardEffects.h"

#include <exception>
#include <memory>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/anim/TrackEntry.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/util/Log.h"
#include "engine/util/RandomStreams.h"
#include "services/SoundControl.h"

namespace stockroom {

namespace {

constexpr const char* kShuffleAnimation = "animation";
constexpr const char* kUndoAnimation = "animation";
constexpr const char* kUndoSecondAnimation = "xiaochu";
constexpr const char* kScatterStream = "effects.scatter";
const glm::vec3 kUndoTurnTo{0, 180, -30};
const glm::vec3 kUndoRest{0, 180, 0};

void SetActive(const engine::Ref<engine::SkeletonAnimation>& skeleton, bool active) {
    skeleton->gameObject()->SetActive(active);
}

// Runs a copy: the action may start the same effect again, which replaces the stored one.
void Run(const RewardEffects::Action& action) {
    if (action) {
        RewardEffects::Action copy = action;
        copy();
    }
}

}  // namespace

engine::Ref<RewardEffects> RewardEffects::Instance;

ENGINE_REGISTER_CLASS(RewardEffects, "stockroom.RewardEffects") {
    c.Field("jbSkeleton", &RewardEffects::jbSkeleton, engine::Required);
    c.Field("xp", &RewardEffects::xp, engine::Required);
    c.Field("xpSkeleton", &RewardEffects::xpSkeleton, engine::Required);
    c.Field("cq", &RewardEffects::cq, engine::Required);
    c.Field("cqSkeleton", &RewardEffects::cqSkeleton, engine::Required);
    c.Field("cqSkeleton2", &RewardEffects::cqSkeleton2, engine::Required);
    c.Field("cpImage", &RewardEffects::cpImage, engine::Required);
    c.Field("targetPos", &RewardEffects::targetPos, engine::Required);
    c.Field("cpParent", &RewardEffects::cpParent, engine::Required);
    c.Field("jbImage", &RewardEffects::jbImage, engine::Required);
    c.Field("jbTargetPos", &RewardEffects::jbTargetPos, engine::Required);
    c.Field("jbParent", &RewardEffects::jbParent, engine::Required);
}

void RewardEffects::Awake() {
    Instance = this;
}

void RewardEffects::OnDestroy() {
    // A newer instance may have woken before this one is destroyed; its registration must stay.
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void RewardEffects::PlayJbBurst(const std::string& animationName) {
    SetActive(jbSkeleton, true);
    std::shared_ptr<engine::TrackEntry> entry = jbSkeleton->SetAnimation(0, animationName, false);
    // No entry means no complete event will come, so the burst is put away here instead of staying
    // on screen.
    if (!entry) {
        JbResult();
        return;
    }
    // The listener can outlive this component, so it holds a Ref and checks it rather than
    // capturing a bare this.
    engine::Ref<RewardEffects> self(this);
    entry->AddCompleteListener([self](engine::TrackEntry&) {
        if (self) {
            self->JbResult();
        }
    });
}

void RewardEffects::JbResult() {
    SetActive(jbSkeleton, false);
}

void RewardEffects::FlyJbAnimation(glm::vec3 position, Action action) {
    // The parent moves first because the copies are placed relative to it; this is what makes them
    // burst out at the given position.
    jbParent->SetPosition(position);
    Fly(jbImage, jbParent, jbTargetPos, false, std::move(action));
}

void RewardEffects::FlyCpAnimation(Action action) {
    Fly(cpImage, cpParent, targetPos, true, std::move(action));
}

// Works in two phases: every copy is made and scattered around the parent before the first one
// moves. The action stays in the parameter until the sequence takes it over, so the failure path
// can still run it.
void RewardEffects::Fly(const engine::Ref<engine::Image>& icon,
                        const engine::Ref<engine::RectTransform>& parent,
                        const engine::Ref<engine::RectTransform>& target, bool cashSound, Action action) {
    std::vector<engine::Ref<engine::GameObject>> copies;
    copies.reserve(kFlyingIcons);
    try {
        for (int i = 0; i < kFlyingIcons; ++i) {
            engine::Image* copy = engine::Instantiate(*icon, parent->gameObject(), false);
            // A random point within the unit circle is scaled to the scatter radius: (0.6, -0.8)
            // becomes (30, -40) in the parent's local space.
            glm::vec2 p = engine::RandomStreams::Get(kScatterStream).InsideUnitCircle() * kScatterRadius;
            copy->transform().SetLocalPosition({p.x, p.y, 0});
            copy->gameObject()->SetActive(true);
            copies.emplace_back(copy->gameObject());
        }
    } catch (const std::exception& e) {
        // A failure part way, say at the fourth icon, removes the three already listed and skips
        // the flight, but still runs the action so that whatever depends on it is not held up.
        engine::Log::Exception(e);
        for (auto& copy : copies) {
            engine::Object::Destroy(copy.Get());
        }
        Run(action);
        return;
    }
    // Played once for the whole flight, and not at all when making the copies failed.
    if (cashSound && SoundControl::instance) {
        SoundControl::instance->PlayCp();
    }
    // Read once for all the icons; a target that moves during the flight is not followed.
    glm::vec3 destination = target->position();
    engine::Sequence flight = engine::Tweens::NewSequence();
    // Appended tweens run one after another, the last copy made leaving first. Ten icons at 0.1 s
    // each take 1 s in all, and each copy is destroyed as it arrives, before the next sets off.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
        engine::Ref<engine::GameObject> copy = *it;
        flight.Append(engine::Tweens::Move(copy->transform(), destination, kIconFlight).OnComplete([copy] {
            if (copy) {
                engine::Object::Destroy(copy.Get());
            }
        }));
    }
    // Appended after the last flight, so the action runs when no icon is left in the air.
    flight.AppendCallback([action = std::move(action)] { Run(action); });
}

void RewardEffects::PlayXpAnimation(Action action) {
    // Stored before the animation starts, because a missing entry leads straight to XpResult,
    // which reads it.
    _xpAction = std::move(action);
    xp->SetActive(true);
    SetActive(xpSkeleton, true);
    std::shared_ptr<engine::TrackEntry> entry = xpSkeleton->SetAnimation(0, kShuffleAnimation, false);
    if (!entry) {
        XpResult();
        return;
    }
    engine::Ref<RewardEffects> self(this);
    entry->AddCompleteListener([self](engine::TrackEntry&) {
        if (self) {
            self->XpResult();
        }
    });
}

// The effect is put away before the action runs, so an action that starts it again is not
// switched off behind its back, and one that fails leaves no effect on screen.
void RewardEffects::XpResult() {
    xp->SetActive(false);
    SetActive(xpSkeleton, false);
    Run(_xpAction);
}

// Two skeletons overlap here: the first plays and turns for 0.47 s, while the second joins after
// 0.3 s. The end of the first is not listened for; the second one decides when the whole effect is
// over.
void RewardEffects::PlayCqAnimation(glm::vec3 position, Action action) {
    _cqAction = std::move(action);
    cq->gameObject()->SetActive(true);
    cq->SetPosition(position);
    SetActive(cqSkeleton, true);
    engine::Tweens::Rotate(cqSkeleton->transform(), kUndoTurnTo, kUndoTurn);
    cqSkeleton->SetAnimation(0, kUndoAnimation, false);
    Invoke("Withdraw", kWithdrawDelay, [this] { Withdraw(); });
}

// The turn still has about 0.17 s to go when this starts, which is why CqResult2 may find it
// running.
void RewardEffects::Withdraw() {
    SetActive(cqSkeleton2, true);
    std::shared_ptr<engine::TrackEntry> entry = cqSkeleton2->SetAnimation(0, kUndoSecondAnimation, false);
    if (!entry) {
        CqResult2();
        return;
    }
    engine::Ref<RewardEffects> self(this);
    entry->AddCompleteListener([self](engine::TrackEntry&) {
        if (self) {
            self->CqResult2();
        }
    });
}

// Put away before the action runs, as the shuffle effect is. The turn is stopped first so that a
// second part shorter than the turn does not leave the next undo starting from a tilt.
void RewardEffects::CqResult2() {
    engine::Tweens::Kill(&cqSkeleton->transform(), false);
    cqSkeleton->transform().SetLocalEulerAngles(kUndoRest);
    cq->gameObject()->SetActive(false);
    SetActive(cqSkeleton, false);
    SetActive(cqSkeleton2, false);
    Run(_cqAction);
}

}  // namespace stockroom
