#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include "engine/util/Coroutine.h"

namespace engine {

// A timed routine: a coroutine bound to a behaviour, started with Behaviour::StartRoutine. It runs
// at once until its first wait, then is resumed by the world once its wait is over:
//   co_await WaitForSeconds{1.5f};   // seconds of scaled time
//   co_await WaitForFrame{};         // the next frame
// It stops when it returns, when stopped, or when its behaviour is disabled or destroyed.
class Routine {
public:
    struct promise_type {
        // Tasks refuse to be awaited here (Task::await_suspend).
        static constexpr bool kResumedByTheWorld = true;
        double waitSeconds = 0;  // seconds left to wait; < 0 means "next frame"
        int64_t waitFrame = 0;   // the frame in which a "next frame" wait began
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes in a later frame, never in the one the wait began in.
struct WaitForFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Names one started routine so it can be stopped.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
