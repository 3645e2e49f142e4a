/*
 * Carries a cancellation from one shared state to the callbacks registered on it. A token's
 * Register stores the callback there and wraps its id in a registration, which takes it back when
 * dropped. Cancel sets the flag, then empties the list on the calling thread.
 */
#include "engine/async/CancellationToken.h"

#include <algorithm>

#include "engine/async/OperationCanceledError.h"
#include "engine/util/Log.h"

namespace engine {
namespace detail {

uint64_t CancellationState::Register(std::function<void()> callback) {
    if (cancelled()) {
        // An exception here reaches the caller of Register, whereas Cancel logs it.
        callback();
        return 0;
    }
    uint64_t id = nextId_++;
    callbacks_.emplace_back(id, std::move(callback));
    return id;
}

void CancellationState::Unregister(uint64_t id) {
    auto it =
        std::find_if(callbacks_.begin(), callbacks_.end(), [id](auto& entry) { return entry.first == id; });
    if (it != callbacks_.end()) {
        callbacks_.erase(it);
    }
}

void CancellationState::Cancel() {
    if (cancelled()) {
        return;
    }
    // Set before any callback runs, so a Register made inside one runs at once and a nested Cancel
    // returns.
    cancelled_.store(true, std::memory_order_release);
    // One at a time from the front: a callback may unregister those after it, and those must
    // then not run.
    while (!callbacks_.empty()) {
        // Moved out and erased before the call, because the callback may itself change the list.
        std::function<void()> callback = std::move(callbacks_.front().second);
        callbacks_.erase(callbacks_.begin());
        try {
            callback();
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    }
}

}  // namespace detail

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Takes back the callback held so far, which would otherwise stay registered with no
        // handle to remove it.
        Unregister();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void CancellationRegistration::Unregister() {
    if (state_ && id_ != 0) {
        state_->Unregister(id_);
    }
    // Letting go of the state makes a second Unregister harmless.
    state_.reset();
    id_ = 0;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) {
        throw OperationCanceledError();
    }
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_) {
        return {};
    }
    uint64_t id = state_->Register(std::move(callback));
    // Id 0 means the callback has already run, so there is nothing to take back.
    if (id == 0) {
        return {};
    }
    return CancellationRegistration(state_, id);
}

}  // namespace engine
