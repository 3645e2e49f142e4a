#pragma once

#include <type_traits>
#include <vector>

#include "engine/async/Task.h"

namespace engine {

namespace detail {

// Marks every failure as observed and rethrows the first fault, or else the first
// cancellation, in the order of `tasks`.
void RethrowFirstFailure(const std::vector<Task<>>& tasks);

}  // namespace detail

// Completes when every task has completed. The first fault (in the order given) fails it, else
// the first cancellation cancels it; either way every failure counts as observed. An empty
// list completes at once.
Task<> WhenAll(std::vector<Task<>> tasks);

// The same, with the results in the order of `tasks`.
template <class T>
requires(!std::is_void_v<T>) Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<Task<>> untyped(tasks.begin(), tasks.end());
    co_await WhenAll(std::move(untyped));
    std::vector<T> results;
    results.reserve(tasks.size());
    for (const Task<T>& task : tasks) {
        results.push_back(task.Result());
    }
    co_return results;
}

}  // namespace engine
