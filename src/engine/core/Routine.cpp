/*
 * Suspending on WaitForFrame stamps the promise with a negative wait and the current frame number,
 * which World::RunRoutines compares with its frame count before resuming.
 */
#include "engine/core/Routine.h"

#include "engine/core/World.h"

namespace engine {

void WaitForFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    h.promise().waitSeconds = -1;
    h.promise().waitFrame = World::Current().frameCount();
}

}  // namespace engine
