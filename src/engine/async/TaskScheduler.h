#pragma once

namespace engine {

// Owns the waits of suspended tasks (delays, next frame, wait-until) and resumes them once per
// frame on the main thread.
class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // One frame: advances delays by the scaled delta and resumes what is due.
    void Tick(float scaledDelta);
    // Cancels every pending wait so that suspended tasks unwind and free their frames.
    void Shutdown();
};

}  // namespace engine
