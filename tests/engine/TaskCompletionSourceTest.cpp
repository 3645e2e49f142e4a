/*
 * Drives a hand-completed task through success, failure, cancellation and abandonment, and checks
 * what a coroutine awaiting it sees. The Outcome coroutine suspends on the source's task and turns
 * the way it ended into text, while its guard reports that the frame finished. Completing the
 * source, or dropping its last copy, resumes the awaiter on the same call stack, so results are
 * checked right after the call without a scheduler. The fixture compares the number of live task
 * states before and after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

class TaskCompletionSourceTest : public ::testing::Test {
protected:
    // The test body's locals are already destroyed here, so a leaked handle or suspended frame
    // shows up as a higher count.
    void TearDown() override { EXPECT_EQ(detail::TaskStateBase::LiveCount(), liveBefore_); }

    CapturingLogSink log_;

private:
    long liveBefore_ = detail::TaskStateBase::LiveCount();
};

// Records how the awaited task ended; the guard's destructor proves the frame was unwound.
struct Unwound {
    bool* flag;
    ~Unwound() { *flag = true; }
};

// The frame keeps its own handle to the task but only borrows the two pointers, so their targets
// must outlive it.
Task<> Outcome(Task<> task, std::string* outcome, bool* unwound) {
    Unwound guard{unwound};
    try {
        co_await task;
        *outcome = "done";
    } catch (const OperationCanceledError& e) {
        *outcome = std::string("cancelled: ") + e.what();
    } catch (const std::exception& e) {
        *outcome = std::string("failed: ") + e.what();
    }
}

}  // namespace

TEST_F(TaskCompletionSourceTest, EachWayOfCompletingReachesTheAwaiter) {
    struct Case {
        const char* name;
        void (*complete)(TaskCompletionSource<>&);
        TaskStatus status;
        const char* outcome;
    };
    const Case cases[] = {
        {"result", [](TaskCompletionSource<>& s) { s.SetResult(); }, TaskStatus::Succeeded, "done"},
        {"exception",
         [](TaskCompletionSource<>& s) {
             s.SetException(std::make_exception_ptr(std::runtime_error("no asset")));
         },
         TaskStatus::Faulted, "failed: no asset"},
        {"cancelled", [](TaskCompletionSource<>& s) { s.SetCancelled(); }, TaskStatus::Cancelled,
         "cancelled: the operation was cancelled"},
        {"cancellation error as exception",
         [](TaskCompletionSource<>& s) {
             // A cancellation error handed over as an exception is sorted as Cancelled, not
             // Faulted, and keeps its own message "stop".
             s.SetException(std::make_exception_ptr(OperationCanceledError("stop")));
         },
         TaskStatus::Cancelled, "cancelled: stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskCompletionSource<> source;
        std::string outcome;
        bool unwound = false;
        Task<> waiter = Outcome(source.GetTask(), &outcome, &unwound);
        EXPECT_FALSE(unwound);
        c.complete(source);
        // The awaiter ran inside the completing call.
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_TRUE(unwound);
        EXPECT_EQ(source.GetTask().Status(), c.status);
        // Outcome catches the error, so the waiter succeeds even where the source's task faulted.
        EXPECT_TRUE(waiter.IsCompletedSuccessfully());
    }
    EXPECT_EQ(log_.Count(LogLevel::Exception), 0);
}

TEST_F(TaskCompletionSourceTest, CompletesOnlyOnce) {
    TaskCompletionSource<int> source;
    source.SetResult(1);
    EXPECT_THROW(source.SetResult(2), std::logic_error);
    EXPECT_THROW(source.SetCancelled(), std::logic_error);
    EXPECT_FALSE(source.TrySetResult(3));
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(source.GetTask().Result(), 1);
    // The null check comes before the check for completion: this source is already complete, yet
    // the call throws instead of returning false.
    EXPECT_THROW(source.TrySetException(nullptr), std::invalid_argument);
}

TEST_F(TaskCompletionSourceTest, DroppingEverySourceCancelsThePendingTask) {
    std::string outcome;
    bool unwound = false;
    Task<> waiter;
    {
        TaskCompletionSource<> source;
        // Three handles now share one completion. Clearing the vector leaves one, and the end of
        // the block drops that too.
        std::vector<TaskCompletionSource<>> copies(2, source);
        waiter = Outcome(source.GetTask(), &outcome, &unwound);
        copies.clear();
        EXPECT_FALSE(unwound);  // one source is still there to complete it
    }
    EXPECT_TRUE(unwound);
    EXPECT_EQ(outcome, "cancelled: the completion source was dropped before it completed");
    // Cancellation is no failure: nothing is reported even when nobody waits.
    { TaskCompletionSource<int> unused; }
    EXPECT_EQ(log_.Count(LogLevel::Exception), 0);
}

TEST_F(TaskCompletionSourceTest, AnAwaiterMayDropTheSourceWhileItIsBeingCompleted) {
    auto* source = new TaskCompletionSource<int>();
    struct Dropper {
        static Task<> Run(Task<int> task, TaskCompletionSource<int>** source, int* seen) {
            *seen = co_await task;
            // SetResult(4) is still running on the object deleted here, so it must not touch its
            // own members once it has resumed the awaiter.
            delete *source;
            *source = nullptr;
        }
    };
    int seen = 0;
    Task<> waiter = Dropper::Run(source->GetTask(), &source, &seen);
    source->SetResult(4);
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(source, nullptr);
    EXPECT_TRUE(waiter.IsCompletedSuccessfully());
}
