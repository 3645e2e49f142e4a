#pragma once

#include <concepts>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include "engine/util/Coroutine.h"

#include "engine/async/OperationCanceledError.h"
#include "engine/async/TaskState.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

struct AdoptState {};

template <class T>
struct StateFor {
    using type = TaskState<T>;
};
// A task without a result can share any state: it reads only the outcome.
template <>
struct StateFor<void> {
    using type = TaskStateBase;
};

template <class T>
class TaskAwaiter {
public:
    using State = typename StateFor<T>::type;

    // Takes over one reference, held for as long as the awaiting coroutine waits.
    explicit TaskAwaiter(State* state) noexcept : state_(state) {}
    TaskAwaiter(TaskAwaiter&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    TaskAwaiter& operator=(TaskAwaiter&&) = delete;
    ~TaskAwaiter() {
        if (state_ != nullptr) {
            state_->Release();
        }
    }

    bool await_ready() const {
        if (state_ == nullptr) {
            throw std::logic_error("awaiting an empty task");
        }
        return state_->IsCompleted();
    }

    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> awaiter) {
        static_assert(
            !requires { Promise::kResumedByTheWorld; },
            "a routine is resumed by the world every frame and cannot wait for a task; "
            "write the waiting code as a Task instead");
        state_->AddAwaiter(awaiter);
    }

    T await_resume() {
        state_->RethrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            // Every awaiter gets its own copy; the only holder left can take the result instead.
            if (state_->HasSingleReference()) {
                return std::move(state_->value());
            }
            return state_->value();
        }
    }

private:
    State* state_;
};

// Runs after the coroutine body: hands the outcome to every awaiter, then lets go of the
// coroutine's own reference. When that was the last one the frame is freed at once by flowing
// off the final suspension point; otherwise it stays suspended as the state of its handles.
// Awaiters are resumed by plain calls, so a chain of tasks that complete together nests one
// call per link; the game's chains are a few links deep.
struct FinalAwaiter {
    TaskStateBase* state;
    bool await_ready() const noexcept {
        state->ResumeAwaiters();
        return state->ReleaseKeepingStorage();
    }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

template <class T>
class TaskPromiseBase : public TaskState<T> {
public:
    // Eager: the body runs in the caller until its first real suspension.
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return FinalAwaiter{this}; }
    void unhandled_exception() noexcept { this->SetFailure(std::current_exception()); }
};

template <class T>
class TaskPromise final : public TaskPromiseBase<T> {
public:
    Task<T> get_return_object() noexcept;

    template <class U = T>
    requires std::constructible_from<T, U&&>
    void return_value(U&& value) { this->SetValue(std::forward<U>(value)); }

protected:
    void DestroySelf() noexcept override {
        std::coroutine_handle<TaskPromise>::from_promise(*this).destroy();
    }
};

template <>
class TaskPromise<void> final : public TaskPromiseBase<void> {
public:
    Task<void> get_return_object() noexcept;
    void return_void() noexcept { SetSucceeded(); }

protected:
    void DestroySelf() noexcept override {
        std::coroutine_handle<TaskPromise>::from_promise(*this).destroy();
    }
};

// What every task handle shares: a counted reference to the state, and the questions about it.
template <class T>
class TaskHandle {
public:
    using State = typename StateFor<T>::type;

    bool IsValid() const noexcept { return state_ != nullptr; }
    explicit operator bool() const noexcept { return IsValid(); }

    TaskStatus Status() const { return Checked()->status(); }
    // True once the task has an outcome: a result, a failure or a cancellation.
    bool IsCompleted() const { return Checked()->IsCompleted(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCancelled() const { return Status() == TaskStatus::Cancelled; }
    // The failure of a faulted or cancelled task, null otherwise; reading it observes it, so an
    // unobserved-failure report no longer follows.
    std::exception_ptr Exception() const { return Checked()->TakeError(); }

    // Lets the task run on with nobody holding it. It still finishes; a failure is then
    // written to the exception log once.
    void Forget() noexcept { Reset(); }

    bool operator==(const TaskHandle& other) const noexcept { return state_ == other.state_; }

protected:
    TaskHandle() noexcept = default;
    explicit TaskHandle(State* adopted) noexcept : state_(adopted) {}
    TaskHandle(const TaskHandle& other) noexcept : state_(other.state_) {
        if (state_ != nullptr) {
            state_->AddRef();
        }
    }
    TaskHandle(TaskHandle&& other) noexcept : state_(std::exchange(other.state_, nullptr)) {}
    TaskHandle& operator=(const TaskHandle& other) noexcept {
        TaskHandle copy(other);
        std::swap(state_, copy.state_);
        return *this;
    }
    TaskHandle& operator=(TaskHandle&& other) noexcept {
        TaskHandle taken(std::move(other));
        std::swap(state_, taken.state_);
        return *this;
    }
    ~TaskHandle() { Reset(); }

    void Reset() noexcept {
        if (State* s = std::exchange(state_, nullptr)) {
            s->Release();
        }
    }
    State* Checked() const {
        if (state_ == nullptr) {
            throw std::logic_error("empty task");
        }
        return state_;
    }
    State* NewReference() const noexcept {
        if (state_ != nullptr) {
            state_->AddRef();
        }
        return state_;
    }
    // Ensures the task has completed, and rethrows its failure if it has one.
    State* CompletedOrThrow() const {
        State* s = Checked();
        if (!s->IsCompleted()) {
            throw std::logic_error("the task has not completed yet");
        }
        s->RethrowIfFailed();
        return s;
    }

    State* state_ = nullptr;

    template <class>
    friend class engine::Task;
};

}  // namespace detail

// An awaitable operation with a result of type T: a cheap copyable handle to shared state, so
// several coroutines can await one task (they resume in the order they started awaiting).
// A Task coroutine starts at once and runs until its first real suspension; awaiting a task
// that is already complete goes on without suspending; a failure reaches every awaiter, and a
// failure nobody awaited or read is written to the exception log once when the last handle
// goes. Main thread only. What a task needs goes in as parameters: a lambda coroutine's
// captures live in the lambda, which is usually gone before the task resumes. A finished
// task's frame is its shared state, so its parameters stay alive until its last handle goes.
template <class T>
class [[nodiscard]] Task : public detail::TaskHandle<T> {
    static_assert(!std::is_reference_v<T>, "a task result is a value");
    static_assert(std::is_copy_constructible_v<T>,
                  "every awaiter of a task gets a copy of its result; hold move-only values by shared_ptr");
    using Base = detail::TaskHandle<T>;

public:
    using promise_type = detail::TaskPromise<T>;
    using State = typename Base::State;

    Task() noexcept = default;
    Task(detail::AdoptState, State* adopted) noexcept : Base(adopted) {}

    // The result of a task that succeeded; rethrows the failure of one that did not; an error
    // when it has not completed.
    const T& Result() const { return this->CompletedOrThrow()->value(); }

    detail::TaskAwaiter<T> operator co_await() const& noexcept {
        return detail::TaskAwaiter<T>(this->NewReference());
    }
    detail::TaskAwaiter<T> operator co_await() && noexcept {
        return detail::TaskAwaiter<T>(std::exchange(this->state_, nullptr));
    }

    static Task FromResult(T value) {
        auto* state = new detail::PlainTaskState<T>();
        state->SetValue(std::move(value));
        return Task(detail::AdoptState{}, state);
    }
    static Task FromException(std::exception_ptr error) {
        auto* state = new detail::PlainTaskState<T>();
        state->SetFailure(std::move(error));
        return Task(detail::AdoptState{}, state);
    }
    static Task Cancelled() { return FromException(std::make_exception_ptr(OperationCanceledError())); }
};

// An awaitable operation without a result. Any task converts to one that shares its state.
template <>
class [[nodiscard]] Task<void> : public detail::TaskHandle<void> {
    using Base = detail::TaskHandle<void>;

public:
    using promise_type = detail::TaskPromise<void>;
    using State = Base::State;

    Task() noexcept = default;
    Task(detail::AdoptState, State* adopted) noexcept : Base(adopted) {}
    template <class U>
    Task(const Task<U>& other) noexcept : Base(other.NewReference()) {}
    template <class U>
    Task(Task<U>&& other) noexcept : Base(std::exchange(other.state_, nullptr)) {}

    // Returns when the task succeeded; rethrows its failure; an error when it has not completed.
    void Result() const { this->CompletedOrThrow(); }

    detail::TaskAwaiter<void> operator co_await() const& noexcept {
        return detail::TaskAwaiter<void>(this->NewReference());
    }
    detail::TaskAwaiter<void> operator co_await() && noexcept {
        return detail::TaskAwaiter<void>(std::exchange(this->state_, nullptr));
    }

    static Task Completed() {
        auto* state = new detail::PlainTaskState<void>();
        state->SetSucceeded();
        return Task(detail::AdoptState{}, state);
    }
    static Task FromException(std::exception_ptr error) {
        auto* state = new detail::PlainTaskState<void>();
        state->SetFailure(std::move(error));
        return Task(detail::AdoptState{}, state);
    }
    static Task Cancelled() { return FromException(std::make_exception_ptr(OperationCanceledError())); }
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    this->AddRef();
    return Task<T>(AdoptState{}, this);
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    AddRef();
    return Task<void>(AdoptState{}, this);
}

}  // namespace detail
}  // namespace engine
