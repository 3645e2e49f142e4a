#pragma once

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/async/OperationCanceledError.h"
#include "engine/async/Task.h"

namespace engine {

namespace detail {

// A task state completed by hand. `producers` counts the completion sources that can still
// complete it; when the last goes with the task still pending, the task is cancelled, so that
// nothing waits for ever on a callback that can no longer come.
template <class T>
class SourceTaskState final : public TaskState<T> {
public:
    int producers = 1;

protected:
    void DestroySelf() noexcept override { delete this; }
};

}  // namespace detail

// Bridges a callback to a task: hand out Task(), then complete it once with SetResult,
// SetException or SetCancelled. Awaiters resume inside that call, in the order they started
// awaiting. Completing twice is an error (the Try forms return false instead). Copies share one
// task; when every copy is gone before completion, the task completes as cancelled.
template <class T = void>
class TaskCompletionSource {
public:
    using State = detail::SourceTaskState<T>;

    TaskCompletionSource() : state_(new State()) {}
    TaskCompletionSource(const TaskCompletionSource& other) noexcept : state_(other.state_) {
        state_->AddRef();
        ++state_->producers;
    }
    TaskCompletionSource& operator=(const TaskCompletionSource& other) noexcept {
        TaskCompletionSource copy(other);
        std::swap(state_, copy.state_);
        return *this;
    }
    ~TaskCompletionSource() {
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDelete): this source's own reference keeps the state.
        if (--state_->producers == 0 && !state_->IsCompleted()) {
            state_->SetFailure(std::make_exception_ptr(
                OperationCanceledError("the completion source was dropped before it completed")));
            state_->ResumeAwaiters();
        }
        state_->Release();
    }

    Task<T> GetTask() const noexcept {
        state_->AddRef();
        return Task<T>(detail::AdoptState{}, state_);
    }
    bool IsCompleted() const noexcept { return state_->IsCompleted(); }

    template <class U = T>
    requires(!std::is_void_v<U>) void SetResult(U value) { Require(TrySetResult(std::move(value))); }
    template <class U = T>
    requires std::is_void_v<U>
    void SetResult() { Require(TrySetResult()); }
    void SetException(std::exception_ptr error) { Require(TrySetException(std::move(error))); }
    void SetCancelled() { Require(TrySetCancelled()); }

    template <class U = T>
    requires(!std::is_void_v<U>) bool TrySetResult(U value) {
        if (state_->IsCompleted()) {
            return false;
        }
        state_->SetValue(std::move(value));
        return Finish();
    }
    template <class U = T>
    requires std::is_void_v<U>
    bool TrySetResult() {
        if (state_->IsCompleted()) {
            return false;
        }
        state_->SetSucceeded();
        return Finish();
    }
    bool TrySetException(std::exception_ptr error) {
        if (!error) {
            throw std::invalid_argument("a completion source needs an error to fail with");
        }
        if (state_->IsCompleted()) {
            return false;
        }
        state_->SetFailure(std::move(error));
        return Finish();
    }
    bool TrySetCancelled() { return TrySetException(std::make_exception_ptr(OperationCanceledError())); }

private:
    static void Require(bool completed) {
        if (!completed) {
            throw std::logic_error("the completion source has already completed");
        }
    }
    bool Finish() {
        // An awaiter may drop this source, and with it the state: nothing is touched afterwards.
        state_->ResumeAwaiters();
        return true;
    }

    State* state_;
};

}  // namespace engine
