/*
 * Carries a behaviour through its lifecycle and passes its timed calls and routines to the current
 * World. SetEnabled and the owner's activation calls both lead to EnterLive and LeaveLive, where
 * live_ keeps OnEnable and OnDisable paired. Nothing goes live before awoken_ is set. Destruction
 * leaves the live state first, then drops routines and invokes, and runs OnDestroy last.
 */
#include "engine/core/Behaviour.h"

#include <exception>

#include "engine/async/CancellationTokenSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/ViewChanges.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// A failing lifecycle callback is logged and ends only that callback.
template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace

Behaviour::~Behaviour() {
    if (updateSlot_ >= 0 && World::HasCurrent()) {
        World::Current().UnregisterBehaviour(this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    ViewChanges::Note();
    // Before Awake only the flag is kept; HandleActivated reads it when the object first becomes
    // active.
    if (!awoken_ || destroying_ || gameObject() == nullptr || !gameObject()->activeInHierarchy()) {
        return;
    }
    if (enabled) {
        EnterLive();
    } else {
        LeaveLive();
    }
}

void Behaviour::EnterLive() {
    if (live_) {
        return;
    }
    // Set before the callback, so that an OnEnable which disables the behaviour still finds it
    // live and gets its OnDisable.
    live_ = true;
    Guarded([this] { OnEnable(); });
    if (!started_) {
        World::Current().QueueStart(this);
    }
}

void Behaviour::LeaveLive() {
    if (!live_) {
        return;
    }
    live_ = false;
    World::Current().StopRoutines(this);
    Guarded([this] { OnDisable(); });
}

void Behaviour::HandleActivated() {
    Ref<Behaviour> self(this);
    if (!awoken_) {
        awoken_ = true;
        Guarded([this] { Awake(); });
        // Awake may destroy this behaviour, so the handle is checked before a member is read
        // again.
        if (!self) {
            return;
        }
    }
    if (enabled_ && !destroying_ && gameObject()->activeInHierarchy()) {
        EnterLive();
    }
}

void Behaviour::HandleDeactivated() {
    LeaveLive();
}

void Behaviour::HandleDestroying() {
    if (destroying_) {
        return;
    }
    destroying_ = true;
    if (destroySource_) {
        destroySource_->Cancel();
    }
    LeaveLive();
    // LeaveLive returns early when the behaviour is not live, yet Awake can start a routine before
    // live_ is set, so routines are stopped here regardless.
    World::Current().StopRoutines(this);
    World::Current().CancelInvokes(this, nullptr);
    if (awoken_) {
        Guarded([this] { OnDestroy(); });
    }
}

CancellationToken Behaviour::destroyCancellationToken() {
    if (!destroySource_) {
        destroySource_ = std::make_unique<CancellationTokenSource>();
        // A token first asked for after destruction began comes back already cancelled.
        if (destroying_) {
            destroySource_->Cancel();
        }
    }
    return destroySource_->Token();
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> call) {
    World::Current().AddInvoke(this, name, delay, std::move(call));
}

void Behaviour::CancelInvoke(const std::string& name) {
    World::Current().CancelInvokes(this, &name);
}

void Behaviour::CancelInvoke() {
    World::Current().CancelInvokes(this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return World::Current().IsInvoking(this, name);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // From here the coroutine frame belongs to this function: it is destroyed on both early exits
    // and otherwise handed to the World.
    auto handle = routine.Release();
    if (handle.done()) {
        if (handle.promise().error) {
            Log::Exception(handle.promise().error);
        }
        handle.destroy();
        return {};
    }
    if (!isActiveAndEnabled() || destroying_) {
        // As if stopped by disabling: a disabled behaviour runs no routine.
        handle.destroy();
        return {};
    }
    return World::Current().AddRoutine(this, handle);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    World::Current().StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    World::Current().StopRoutines(this);
}

}  // namespace engine
