#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/async/CancellationToken.h"
#include "engine/async/CancellationTokenSource.h"

#include "engine/core/Component.h"

namespace engine {

class Routine;
struct RoutineHandle;

// A component with a lifecycle:
//   Awake     once, the first time the object is active in the hierarchy (even when disabled);
//   OnEnable  each time it becomes enabled and active in the hierarchy;
//   Start     once, before its first Update;
//   Update    every frame while enabled and active in the hierarchy;
//   OnDisable each time it stops being enabled and active;
//   OnDestroy once, when destroyed, if it had woken.
class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

    // Runs `call` after `delay` seconds of scaled time, keyed by `name` for CancelInvoke.
    void Invoke(const std::string& name, float delay, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Routines run until they finish, are stopped, or the behaviour is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Cancelled when the behaviour is destroyed: tasks that touch it pass this to their waits, so
    // they unwind instead of resuming on a dead object.
    CancellationToken destroyCancellationToken();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    void HandleActivated() override;
    void HandleDeactivated() override;
    void HandleDestroying() override;

private:
    friend class World;
    void EnterLive();
    void LeaveLive();

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran without a matching OnDisable yet
    bool destroying_ = false;
    int updateSlot_ = -1;
    std::unique_ptr<CancellationTokenSource> destroySource_;
};

}  // namespace engine
