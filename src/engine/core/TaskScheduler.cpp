/*
 * Hands out tasks that complete after some scaled time, in a later frame or once a predicate
 * holds. Start settles a wait at once where it can and otherwise puts it in a list that Tick goes
 * through, completing what is due and then dropping what is done. Cancellation completes a wait
 * directly through its token, and the finished wait stays listed until a tick sweeps it out.
 * Shutdown fails whatever is still pending and makes later waits fail as they start.
 */
#include "engine/core/TaskScheduler.h"

#include <exception>
#include <utility>

#include "engine/async/OperationCanceledError.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Scaled time is summed in doubles; a delay is over once within this of its end, as for the
// world's routines and delayed calls, so that 0.1 s steps end a 0.3 s delay on the third frame.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

// The state behind one task. The kind decides which fields matter: the remaining time for Delay,
// the starting frame for Frame and Until, the predicate for Until. Its value is true when the wait
// came due and false when it was cancelled without throwing.
class TaskScheduler::Wait final : public detail::TaskState<bool> {
public:
    enum class Kind { Delay, Frame, Until };

    explicit Wait(Kind k) : kind(k) {}

    void Succeed(bool value) {
        // Awaiters are resumed last, since their code may call back into the scheduler and must
        // find this wait detached and complete.
        Detach();
        SetValue(value);
        ResumeAwaiters();
    }
    void Fail(std::exception_ptr error) {
        Detach();
        SetFailure(std::move(error));
        ResumeAwaiters();
    }
    void OnCancelled() {
        if (IsCompleted()) {
            return;
        }
        if (throwOnCancel) {
            Fail(std::make_exception_ptr(OperationCanceledError()));
        } else {
            Succeed(false);
        }
    }
    void Abort() {
        Fail(std::make_exception_ptr(OperationCanceledError("the world shut down during the wait")));
    }

    // One frame's test: true when the wait is due.
    bool Due(float scaledDelta, int64_t frame) {
        switch (kind) {
            case Kind::Delay:
                remaining -= scaledDelta;
                // Written as a negated test so that a NaN delay counts as over instead of waiting
                // forever.
                return !(remaining > kTimeEpsilon);
            case Kind::Frame:
                return frame > madeInFrame;
            case Kind::Until:
                // Start has already tested the predicate once, so it is not run again in the same
                // frame.
                return frame > madeInFrame && Test();
        }
        return false;
    }
    // Runs the predicate; a failure fails the wait.
    bool Test() {
        // Held outside the wait while it runs: it may cancel its own token, which drops it.
        std::function<bool()> running = std::move(predicate);
        bool done = false;
        try {
            done = running();
        } catch (...) {
            Fail(std::current_exception());
            return false;
        }
        // Put back only if another test is needed. After a cancellation inside the predicate,
        // restoring it would undo what Detach cleared.
        if (!done && !IsCompleted()) {
            predicate = std::move(running);
        }
        return done;
    }

    const Kind kind;
    bool throwOnCancel = true;
    double remaining = 0;
    int64_t madeInFrame = 0;
    std::function<bool()> predicate;
    CancellationRegistration registration;

protected:
    void DestroySelf() noexcept override { delete this; }

private:
    void Detach() {
        // Ends the token's hold on this wait and frees whatever the predicate captured, even if
        // the task itself is kept for longer.
        registration.Unregister();
        predicate = nullptr;
    }
};

TaskScheduler::TaskScheduler(const World& world) : world_(world) {}

TaskScheduler::~TaskScheduler() {
    Shutdown();
}

TaskScheduler::Wait* TaskScheduler::Start(Wait* wait, const CancellationToken& token) {
    // Shutdown takes precedence over cancellation, and cancellation over the predicate, which is
    // not run for a token already cancelled.
    if (shutDown_) {
        wait->Abort();
    } else if (token.IsCancellationRequested()) {
        wait->OnCancelled();
    } else if (wait->kind == Wait::Kind::Until && wait->Test()) {
        wait->Succeed(true);
    }
    if (wait->IsCompleted()) {
        return wait;
    }
    wait->madeInFrame = world_.frameCount();
    // The list's own reference, given back by Tick or Shutdown, keeps the wait alive even if the
    // caller drops the task.
    wait->AddRef();
    waits_.push_back(wait);
    if (token.CanBeCancelled()) {
        wait->registration = token.Register([wait] { wait->OnCancelled(); });
    }
    return wait;
}

Task<> TaskScheduler::Delay(float seconds, CancellationToken token) {
    auto* wait = new Wait(Wait::Kind::Delay);
    wait->remaining = seconds;
    return Task<>(detail::AdoptState{}, Start(wait, token));
}

Task<bool> TaskScheduler::DelayNoThrow(float seconds, CancellationToken token) {
    auto* wait = new Wait(Wait::Kind::Delay);
    wait->remaining = seconds;
    // Set before Start, which may cancel the wait at once and reads this flag to choose between
    // false and an error.
    wait->throwOnCancel = false;
    return Task<bool>(detail::AdoptState{}, Start(wait, token));
}

Task<> TaskScheduler::NextFrame(CancellationToken token) {
    return Task<>(detail::AdoptState{}, Start(new Wait(Wait::Kind::Frame), token));
}

Task<> TaskScheduler::WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    // Thrown straight to the caller, not carried by the task.
    if (!predicate) {
        throw std::invalid_argument("WaitUntil needs a predicate");
    }
    auto* wait = new Wait(Wait::Kind::Until);
    wait->predicate = std::move(predicate);
    return Task<>(detail::AdoptState{}, Start(wait, token));
}

void TaskScheduler::Tick(float scaledDelta) {
    const int64_t frame = world_.frameCount();
    // Waits made while this runs sit past `count` and wait for the next tick.
    const size_t count = waits_.size();
    bool anyDone = false;
    // Goes by index because a resumed awaiter may start a new wait, and growing the list can move
    // its storage.
    for (size_t i = 0; i < count && i < waits_.size(); ++i) {
        Wait* wait = waits_[i];
        // The second completion check catches a predicate that threw or cancelled its own token,
        // either of which has already settled the wait.
        if (!wait->IsCompleted() && wait->Due(scaledDelta, frame) && !wait->IsCompleted()) {
            wait->Succeed(true);
        }
        anyDone = anyDone || wait->IsCompleted();
    }
    if (!anyDone) {
        return;
    }
    // Compact first and let go afterwards, so that nothing run by a release sees a half-swept list.
    std::vector<Wait*> finished;
    // Compacts in place and keeps the order: with the middle one of A, B, C done, the list becomes
    // A, C and B goes to the finished ones.
    size_t kept = 0;
    for (Wait* wait : waits_) {
        if (wait->IsCompleted()) {
            finished.push_back(wait);
        } else {
            waits_[kept++] = wait;
        }
    }
    waits_.resize(kept);
    for (Wait* wait : finished) {
        wait->Release();
    }
}

void TaskScheduler::Shutdown() {
    // Set first, so that a wait started by an awaiter during the aborts below fails at once and
    // does not join the list.
    shutDown_ = true;
    while (!waits_.empty()) {
        std::vector<Wait*> pending = std::move(waits_);
        waits_.clear();
        for (Wait* wait : pending) {
            if (!wait->IsCompleted()) {
                wait->Abort();
            }
        }
        for (Wait* wait : pending) {
            wait->Release();
        }
    }
}

size_t TaskScheduler::pendingCount() const {
    size_t n = 0;
    for (const Wait* wait : waits_) {
        // Cancelled waits can linger in the list until a tick, so its size alone would count too
        // many.
        n += wait->IsCompleted() ? 0 : 1;
    }
    return n;
}

// The free functions look up the world at the moment of the call, and the wait stays with that
// world's scheduler.
Task<> Delay(float seconds, CancellationToken token) {
    return World::Current().tasks().Delay(seconds, std::move(token));
}

Task<bool> DelayNoThrow(float seconds, CancellationToken token) {
    return World::Current().tasks().DelayNoThrow(seconds, std::move(token));
}

Task<> NextFrame(CancellationToken token) {
    return World::Current().tasks().NextFrame(std::move(token));
}

Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    return World::Current().tasks().WaitUntil(std::move(predicate), std::move(token));
}

}  // namespace engine
