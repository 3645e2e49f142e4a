#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// What a source and its tokens share: the flag and the callbacks waiting for it. The flag may be
// read on any thread (a decode on a worker looks at it between rows); the rest is the main thread's.
class CancellationState {
public:
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // Keeps `callback` until cancellation and returns its id; after cancellation runs it at once
    // and returns 0.
    uint64_t Register(std::function<void()> callback);
    void Unregister(uint64_t id);
    // Sets the flag and runs the callbacks in the order they were registered, each once. A
    // callback that fails is logged and the others still run.
    void Cancel();

private:
    std::atomic<bool> cancelled_{false};
    uint64_t nextId_ = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> callbacks_;
};

}  // namespace detail

// Keeps one callback registered with a token; dropping it (or Unregister) takes the callback
// back if it has not run yet.
class [[nodiscard]] CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept
        : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Unregister(); }

    void Unregister();

private:
    friend class CancellationToken;
    CancellationRegistration(std::shared_ptr<detail::CancellationState> state, uint64_t id)
        : state_(std::move(state)), id_(id) {}

    std::shared_ptr<detail::CancellationState> state_;
    uint64_t id_ = 0;
};

// Tells an operation whether it should stop. A default token is never cancelled. Cheap to copy;
// every copy reads the same source.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return state_ && state_->cancelled(); }
    bool CanBeCancelled() const { return state_ != nullptr; }
    // Throws OperationCanceledError once cancellation has been requested.
    void ThrowIfCancellationRequested() const;
    // Runs `callback` when the source is cancelled, or at once if it already is.
    CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace engine
