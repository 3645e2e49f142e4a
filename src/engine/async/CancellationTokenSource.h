#pragma once

#include <memory>

#include "engine/async/CancellationToken.h"

namespace engine {

// Hands out tokens and cancels them. Copies share one source. Cancelling runs the tokens'
// callbacks at once, in the order they were registered; a wait bound to a token therefore
// completes as cancelled inside Cancel(), and its awaiters run before Cancel() returns.
// Dropping the last source without cancelling leaves its tokens uncancelled for good.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    // Copying only: a moved-from source would have no state to read.
    CancellationTokenSource(const CancellationTokenSource&) = default;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = default;

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled(); }
    // Idempotent: only the first call runs the callbacks.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace engine
