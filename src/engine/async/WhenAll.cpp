/*
 * Awaits the tasks of a list in turn, swallowing failures, and throws only after the last has
 * completed, so an early failure does not cut the wait short.
 */
#include "engine/async/WhenAll.h"

namespace engine {

namespace detail {

// Throws the first fault in list order, or failing that the first cancellation: a list of
// cancelled, faulted A, faulted B throws A.
void RethrowFirstFailure(const std::vector<Task<>>& tasks) {
    std::exception_ptr fault;
    std::exception_ptr cancellation;
    for (const Task<>& task : tasks) {
        std::exception_ptr error = task.Exception();
        if (!error) {
            continue;
        }
        if (task.IsFaulted() && !fault) {
            fault = error;
        } else if (task.IsCancelled() && !cancellation) {
            cancellation = error;
        }
    }
    if (fault) {
        std::rethrow_exception(fault);
    }
    if (cancellation) {
        std::rethrow_exception(cancellation);
    }
}

}  // namespace detail

Task<> WhenAll(std::vector<Task<>> tasks) {
    for (Task<>& task : tasks) {
        try {
            // Awaiting an lvalue takes a new reference, so the handle stays in the list for the
            // check below.
            co_await task;
        } catch (...) {
            // Collected below, in the order of the list rather than of completion.
        }
    }
    detail::RethrowFirstFailure(tasks);
}

}  // namespace engine
