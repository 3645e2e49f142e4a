#pragma once

#include <exception>
#include <optional>
#include <utility>
#include <vector>
#include "engine/util/Coroutine.h"

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Cancelled };

namespace detail {

// The shared state behind every Task handle: the outcome, the coroutines waiting for it, and a
// reference count. Handles, awaiters and the work that will complete the state (a running
// coroutine, a completion source, a scheduler wait) each hold one reference; the state goes
// when the last one is dropped, and a failure nobody looked at is logged at that moment, so it
// is logged exactly once. Main thread only: the count is a plain integer.
class TaskStateBase {
public:
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    void AddRef() noexcept { ++refs_; }
    void Release() noexcept {
        if (--refs_ == 0) {
            LogIfUnobserved();
            DestroySelf();
        }
    }
    // Drops a reference without destroying; true when it was the last one and the caller must
    // destroy the state itself (a coroutine that flows off its final suspension point).
    bool ReleaseKeepingStorage() noexcept {
        if (--refs_ == 0) {
            LogIfUnobserved();
            return true;
        }
        return false;
    }
    bool HasSingleReference() const noexcept { return refs_ == 1; }

    TaskStatus status() const noexcept { return status_; }
    bool IsCompleted() const noexcept { return status_ != TaskStatus::Pending; }
    // The failure of a faulted or cancelled state; reading it counts as observing it.
    std::exception_ptr TakeError() noexcept;
    // Rethrows the failure, if any; counts as observing it.
    void RethrowIfFailed();

    void AddAwaiter(std::coroutine_handle<> awaiter);

    // Records a failure; an OperationCanceledError makes the state cancelled, anything else
    // faulted. Does not resume the awaiters.
    void SetFailure(std::exception_ptr error) noexcept;
    void SetSucceeded() noexcept { status_ = TaskStatus::Succeeded; }
    // Resumes every awaiter, in the order each started awaiting. Touches nothing of this state
    // after taking the list, since a resumed awaiter may drop the last reference to it.
    void ResumeAwaiters() noexcept;

    // States alive right now, coroutine frames included; diagnostics and leak checks.
    static long LiveCount() noexcept;

protected:
    TaskStateBase() noexcept;
    virtual ~TaskStateBase();
    virtual void DestroySelf() noexcept = 0;

private:
    void LogIfUnobserved() noexcept;

    int refs_ = 1;
    TaskStatus status_ = TaskStatus::Pending;
    bool observed_ = false;
    std::exception_ptr error_;
    std::coroutine_handle<> firstAwaiter_;
    std::vector<std::coroutine_handle<>> laterAwaiters_;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    template <class U>
    void SetValue(U&& value) {
        value_.emplace(std::forward<U>(value));
        SetSucceeded();
    }
    const T& value() const noexcept { return *value_; }
    T& value() noexcept { return *value_; }

private:
    std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {};

// A state that no coroutine runs: completed by a completion source, a scheduler wait or one of
// the ready-made task constructors.
template <class T>
class PlainTaskState final : public TaskState<T> {
protected:
    void DestroySelf() noexcept override { delete this; }
};

}  // namespace detail
}  // namespace engine
