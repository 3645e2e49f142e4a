#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "engine/async/Task.h"
#include "panels/StuckGuard.h"

namespace stockroom {

// True while the current world is torn down: its waits then end with OperationCanceledError.
bool WorldTornDown();

// Called inside a catch handler: the failure ends one step or one operation and goes to the
// exception log. While the world is torn down the failure ends the whole operation at once
// instead: it is rethrown, unlogged.
void LogFailure();

namespace detail {

template <class Awaited>
struct AttemptOutcome;
template <>
struct AttemptOutcome<engine::Task<>> {
    using type = bool;
};
template <class T>
struct AttemptOutcome<engine::Task<T>> {
    using type = std::optional<T>;
};

}  // namespace detail

// What an attempt yields: for a step without a result whether it succeeded, otherwise its result
// or none.
template <class Start>
using AttemptResult = typename detail::AttemptOutcome<std::invoke_result_t<Start&>>::type;

namespace detail {

template <class Start>
engine::Task<AttemptResult<Start>> AttemptClosing(Start start, StuckGuard* guard) {
    try {
        if constexpr (std::is_same_v<AttemptResult<Start>, bool>) {
            co_await start();
            if (guard != nullptr) {
                guard->Close();
            }
            co_return true;
        } else {
            auto result = co_await start();
            if (guard != nullptr) {
                guard->Close();
            }
            co_return std::move(result);
        }
    } catch (...) {
        LogFailure();
    }
    co_return AttemptResult<Start>{};
}

}  // namespace detail

// One awaited step of a panel operation, such as one panel's create or refresh stage: `start()`
// begins it, synchronously, and returns its task, which is awaited. A failure of either goes to
// LogFailure and ends only this step, which then yields false or none.
template <class Start>
engine::Task<AttemptResult<Start>> Attempt(Start start) {
    return detail::AttemptClosing(std::move(start), nullptr);
}

// A whole show or hide, whose stuck guard is already open: the same, and once the steps have
// succeeded the guard is closed, so that a failing stuck-end hook fails the operation like a
// failing step. A failed operation leaves its guard open, to be closed when it goes out of scope,
// after whatever the operation puts back.
template <class Start>
engine::Task<AttemptResult<Start>> Attempt(Start start, StuckGuard& guard) {
    return detail::AttemptClosing(std::move(start), &guard);
}

// One step that does not wait, such as one panel's bind stage: a failure goes to LogFailure, and
// the result says whether the step succeeded.
template <class Step>
bool AttemptNow(Step step) {
    try {
        step();
        return true;
    } catch (...) {
        LogFailure();
    }
    return false;
}

}  // namespace stockroom
