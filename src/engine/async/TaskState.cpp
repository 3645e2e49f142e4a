/*
 * Stores a task's outcome and its waiting coroutines, and keeps the two steps apart: SetFailure
 * only records, and ResumeAwaiters then runs the waiters. Reading an error through TakeError or
 * RethrowIfFailed marks it observed. LogIfUnobserved, run when the last reference goes, logs a
 * fault still unmarked but not a cancellation.
 */
#include "engine/async/TaskState.h"

#include <stdexcept>

#include "engine/async/OperationCanceledError.h"
#include "engine/util/Log.h"

namespace engine::detail {
namespace {

long liveStates = 0;

void ResumeOne(std::coroutine_handle<> awaiter) noexcept {
    try {
        awaiter.resume();
    } catch (...) {
        // Task coroutines keep their own failures; only a foreign coroutine type lets one out,
        // and it must not stop the other awaiters from running.
        Log::Exception(std::current_exception());
    }
}

}  // namespace

TaskStateBase::TaskStateBase() noexcept {
    ++liveStates;
}

TaskStateBase::~TaskStateBase() {
    --liveStates;
}

long TaskStateBase::LiveCount() noexcept {
    return liveStates;
}

std::exception_ptr TaskStateBase::TakeError() noexcept {
    if (error_) {
        observed_ = true;
    }
    return error_;
}

void TaskStateBase::RethrowIfFailed() {
    if (error_) {
        observed_ = true;
        std::rethrow_exception(error_);
    }
}

void TaskStateBase::AddAwaiter(std::coroutine_handle<> awaiter) {
    // The first awaiter has its own slot, so a task awaited once needs no vector storage. An empty
    // slot means laterAwaiters_ is empty too, which ResumeAwaiters relies on.
    if (!firstAwaiter_) {
        firstAwaiter_ = awaiter;
    } else {
        laterAwaiters_.push_back(awaiter);
    }
}

void TaskStateBase::SetFailure(std::exception_ptr error) noexcept {
    // Must not stay null: RethrowIfFailed takes a null error_ for success.
    error_ = error ? std::move(error)
                   : std::make_exception_ptr(std::logic_error("a task failed without an error"));
    status_ = TaskStatus::Faulted;
    // The type held by an exception_ptr shows only on rethrowing it; types derived from
    // OperationCanceledError count as cancelled too.
    try {
        std::rethrow_exception(error_);
    } catch (const OperationCanceledError&) {
        status_ = TaskStatus::Cancelled;
    } catch (...) {
    }
}

void TaskStateBase::ResumeAwaiters() noexcept {
    std::coroutine_handle<> first = std::exchange(firstAwaiter_, {});
    if (!first) {
        return;
    }
    std::vector<std::coroutine_handle<>> later = std::move(laterAwaiters_);
    laterAwaiters_.clear();
    ResumeOne(first);
    for (std::coroutine_handle<> awaiter : later) {
        ResumeOne(awaiter);
    }
}

void TaskStateBase::LogIfUnobserved() noexcept {
    if (status_ == TaskStatus::Faulted && !observed_) {
        observed_ = true;
        Log::Exception(error_);
    }
}

}  // namespace engine::detail
