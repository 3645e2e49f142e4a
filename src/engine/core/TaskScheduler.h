#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/async/Task.h"

namespace engine {

class World;

// Owns the waits of suspended tasks (delays, next frame, wait-until) and resumes them once per
// frame on the main thread, in the order the waits were made. The world ticks it in the phase
// of due delays, routines and delayed calls. A wait made during a tick is first looked at in the
// next one. Every wait is a task of its own: awaiting it suspends only while it is pending, and
// any number of coroutines may await it.
//
// Cancelling a wait's token completes the wait at once, inside Cancel(). Shutdown (the world
// calls it when it is torn down) completes every pending wait with OperationCanceledError, also
// the non-throwing delay, so that waiting coroutines unwind and free their frames instead of
// going on as if the time had passed; waits asked for after that fail the same way at once.
class TaskScheduler {
public:
    explicit TaskScheduler(const World& world);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // One frame: advances delays by the scaled delta and resumes what is due.
    void Tick(float scaledDelta);
    // Cancels every pending wait so that suspended tasks unwind and free their frames.
    void Shutdown();
    bool isShutDown() const { return shutDown_; }
    // Waits not completed yet.
    size_t pendingCount() const;

    // Completes once `seconds` of scaled time have been counted, frame by frame: the first tick
    // after the call counts its whole delta. Zero, negative or not-a-number seconds complete on
    // that first tick; a time scale of 0 holds every delay. Cancelling `token` fails it with
    // OperationCanceledError.
    Task<> Delay(float seconds, CancellationToken token = {});
    // The same delay, for guards that must not throw: true when the time elapsed, false when
    // `token` was cancelled first.
    Task<bool> DelayNoThrow(float seconds, CancellationToken token = {});
    // Completes at the first tick of a later frame than the current one.
    Task<> NextFrame(CancellationToken token = {});
    // Tests `predicate` at once, in the caller's frame, then once per later frame at the tick,
    // and completes when it returns true. A predicate that throws fails the task with its error.
    Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token = {});

private:
    class Wait;

    Wait* Start(Wait* wait, const CancellationToken& token);

    const World& world_;
    std::vector<Wait*> waits_;  // each holds a reference
    bool shutDown_ = false;
};

// The same waits, on the scheduler of the current world (World::Current().tasks()).
Task<> Delay(float seconds, CancellationToken token = {});
Task<bool> DelayNoThrow(float seconds, CancellationToken token = {});
Task<> NextFrame(CancellationToken token = {});
Task<> WaitUntil(std::function<bool()> predicate, CancellationToken token = {});

}  // namespace engine
