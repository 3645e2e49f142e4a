/*
 * Pins down how coroutine tasks start, suspend, resume, fail and share their results. The helper
 * coroutines below are chained onto completion sources, which act as gates the tests open by hand,
 * so control runs through a whole chain inside one call and a trace can record the exact order.
 * Task handles can be copied and refer to one shared state. Much of the checking concerns when a
 * failure counts as observed, since an unobserved one must be logged once, and the fixture
 * verifies that the number of live task states returns to its starting value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WhenAll.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

using Trace = std::vector<std::string>;

// Every test ends with no task state left alive: no frame may outlive its last handle.
class TaskTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(detail::TaskStateBase::LiveCount(), liveBefore_); }

    CapturingLogSink log_;

private:
    long liveBefore_ = detail::TaskStateBase::LiveCount();
};

Task<int> AwaitSource(Task<int> source, Trace* trace) {
    trace->push_back("start");
    int value = co_await source;
    // Returning twice the value sets this task's result apart from the source's: 21 comes in and
    // 42 goes out.
    trace->push_back("resumed " + std::to_string(value));
    co_return value * 2;
}

Task<int> ReturnAtOnce(int value) {
    co_return value;
}

Task<int> ThrowAtOnce() {
    throw std::runtime_error("broke before suspending");
    // Never reached, but a co_return is what makes the function a coroutine. Without it the
    // exception would leave the call itself instead of being kept in the task.
    co_return 0;
}

Task<int> ThrowAfter(Task<> gate) {
    co_await gate;
    throw std::runtime_error("broke after resuming");
}

Task<int> PassOn(Task<int> inner) {
    // co_await binds tighter than +, so 1 is added to the awaited value. If the inner task fails,
    // the addition is skipped and the error passes into this task.
    co_return co_await inner + 1;
}

Task<std::string> CatchMessage(Task<int> inner) {
    try {
        co_await inner;
    } catch (const std::exception& e) {
        co_return std::string(e.what());
    }
    co_return std::string("no error");
}

// The name is taken by value so that the frame owns the string while suspended; a reference to a
// temporary would dangle by the time the task resumes.
Task<> AwaitAndRecord(Task<int> task, std::string name, Trace* trace) {
    try {
        int value = co_await task;
        trace->push_back(name + " " + std::to_string(value));
    } catch (const std::exception& e) {
        trace->push_back(name + " caught " + e.what());
    }
}

// Handles nothing: an error from the awaited task becomes this task's own error.
Task<> Ignore(Task<> task) {
    co_await task;
}

}  // namespace

TEST_F(TaskTest, RunsEagerlyUntilItsFirstSuspension) {
    Trace trace;
    TaskCompletionSource<int> source;
    trace.push_back("before");
    Task<int> task = AwaitSource(source.GetTask(), &trace);
    trace.push_back("after call");
    EXPECT_FALSE(task.IsCompleted());

    source.SetResult(21);
    trace.push_back("after set");
    // "resumed 21" stands before "after set" because SetResult runs the awaiter before it returns.
    EXPECT_EQ(trace, (Trace{"before", "start", "after call", "resumed 21", "after set"}));
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), 42);
}

TEST_F(TaskTest, AwaitingACompletedTaskContinuesSynchronously) {
    Trace trace;
    Task<int> done = ReturnAtOnce(5);
    ASSERT_TRUE(done.IsCompleted());
    Task<int> outer = AwaitSource(done, &trace);
    // No suspension happened: the whole chain finished inside the call.
    EXPECT_EQ(trace, (Trace{"start", "resumed 5"}));
    EXPECT_EQ(outer.Result(), 10);
    EXPECT_EQ(AwaitSource(Task<int>::FromResult(7), &trace).Result(), 14);
}

TEST_F(TaskTest, ExceptionsReachWhoeverAwaits) {
    // Thrown before the first suspension: kept in the task, not thrown at the call.
    Task<int> early = ThrowAtOnce();
    EXPECT_TRUE(early.IsFaulted());
    // Three tasks take part: the failure passes through PassOn unchanged and CatchMessage turns it
    // into a normal result.
    EXPECT_EQ(CatchMessage(PassOn(early)).Result(), "broke before suspending");

    // Thrown after a resumption, through two awaits.
    TaskCompletionSource<> gate;
    Task<std::string> outer = CatchMessage(PassOn(ThrowAfter(gate.GetTask())));
    EXPECT_FALSE(outer.IsCompleted());
    // Opens the gate, and the throw, the pass through PassOn and the catch all happen inside this
    // call.
    gate.SetResult();
    EXPECT_EQ(outer.Result(), "broke after resuming");
    EXPECT_EQ(log_.Count(LogLevel::Exception), 0);
}

TEST_F(TaskTest, ReadingTheOutcomeOfATask) {
    TaskCompletionSource<int> source;
    Task<int> task = source.GetTask();
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    // Reading a pending task is an error; it does not block until a result arrives.
    EXPECT_THROW((void)task.Result(), std::logic_error);
    EXPECT_EQ(task.Exception(), nullptr);

    source.SetException(std::make_exception_ptr(std::runtime_error("lost")));
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(task.IsCancelled());
    // The stored exception is rethrown with its original type, unlike the logic_error given while
    // pending.
    EXPECT_THROW((void)task.Result(), std::runtime_error);
    EXPECT_NE(task.Exception(), nullptr);

    Task<> cancelled = Task<>::Cancelled();
    EXPECT_TRUE(cancelled.IsCancelled());
    EXPECT_FALSE(cancelled.IsFaulted());
    EXPECT_THROW(cancelled.Result(), OperationCanceledError);

    Task<> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW((void)empty.IsCompleted(), std::logic_error);
    // Awaiting an empty handle throws inside the coroutine, so the error lands in the returned
    // task and not at the call.
    EXPECT_TRUE(Ignore(empty).IsFaulted());
}

TEST_F(TaskTest, AnUnobservedFailureIsLoggedExactlyOnce) {
    struct Case {
        const char* name;
        void (*run)();
        int logged;
    };
    // What matters is whether somebody took over the error. An await or a read of Exception or
    // Result counts as that. A task that awaits a failure and fails itself takes over the duty to
    // report, which is why that case logs one line and not two.
    const Case cases[] = {
        {"faulted handle dropped", [] { (void)ThrowAtOnce(); }, 1},
        {"forgotten, then faults",
         [] {
             TaskCompletionSource<> gate;
             // No handle to this task is left when it faults on the next line, so the report
             // cannot depend on a handle being dropped later.
             ThrowAfter(gate.GetTask()).Forget();
             gate.SetResult();
         },
         1},
        {"copies dropped one by one",
         [] {
             Task<int> first = ThrowAtOnce();
             Task<int> second = first;
             // All three handles share one failure, even across the conversion to Task<>, so
             // letting them go one at a time must still log one line.
             Task<> untyped = first;
             first = Task<int>();
             second.Forget();
         },
         1},
        {"awaited by another task that logs", [] { Ignore(ThrowAtOnce()).Forget(); }, 1},
        {"awaited and caught", [] { (void)CatchMessage(ThrowAtOnce()); }, 0},
        {"exception read", [] { (void)ThrowAtOnce().Exception(); }, 0},
        {"result read", [] { EXPECT_THROW((void)ThrowAtOnce().Result(), std::runtime_error); }, 0},
        {"cancelled", [] { Task<int>::Cancelled().Forget(); }, 0},
        {"failed source never awaited",
         [] {
             TaskCompletionSource<int> source;
             source.SetException(std::make_exception_ptr(std::runtime_error("lost")));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        // The case's locals are gone when this returns, so failures reported on the last drop are
        // already in the log.
        c.run();
        EXPECT_EQ(log_.Count(LogLevel::Exception), c.logged);
    }
    log_.Clear();
    (void)ThrowAtOnce();
    // An assertion, since the next line indexes the first entry.
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(log_.Lines()[0].text, "broke before suspending");
}

TEST_F(TaskTest, ManyAwaitersShareOneTaskInTheOrderTheyStartedAwaiting) {
    Trace trace;
    TaskCompletionSource<int> source;
    Task<int> shared = source.GetTask();
    Task<> a = AwaitAndRecord(shared, "a", &trace);
    Task<> b = AwaitAndRecord(shared, "b", &trace);
    Task<> c = AwaitAndRecord(shared, "c", &trace);
    EXPECT_TRUE(trace.empty());

    source.SetResult(3);
    EXPECT_EQ(trace, (Trace{"a 3", "b 3", "c 3"}));
    // A task that is already complete still serves new awaiters, and does so without suspending
    // them.
    Task<> late = AwaitAndRecord(shared, "late", &trace);
    EXPECT_TRUE(late.IsCompleted());
    EXPECT_EQ(trace.back(), "late 3");

    // A failure reaches every awaiter and is then observed: nothing is logged.
    trace.clear();
    TaskCompletionSource<int> failing;
    for (const char* name : {"x", "y"}) {
        // The forgotten coroutines stay suspended on the failing task, which is enough to resume
        // them later.
        AwaitAndRecord(failing.GetTask(), name, &trace).Forget();
    }
    failing.SetException(std::make_exception_ptr(std::runtime_error("gone")));
    EXPECT_EQ(trace, (Trace{"x caught gone", "y caught gone"}));
    EXPECT_EQ(log_.Count(LogLevel::Exception), 0);
}

TEST_F(TaskTest, ResultsAreCopiedToEachAwaiterAndMovedToTheLastHolder) {
    struct Counted {
        int* copies;
        explicit Counted(int* c) : copies(c) {}
        Counted(const Counted& other) : copies(other.copies) { ++*copies; }
        // Must be spelled out: declaring the copy constructor suppresses the implicit move, and
        // moves would then fall back to counted copies.
        Counted(Counted&&) = default;
    };
    // Awaiting the moved handle lets the result be moved out when no other handle shares it, and
    // forces a copy when one does.
    auto take = [](Task<Counted> task) -> Task<Counted> { co_return co_await std::move(task); };

    int copies = 0;
    Task<Counted> shared = Task<Counted>::FromResult(Counted(&copies));
    Task<Counted> first = take(shared);
    Task<Counted> second = take(shared);
    // One copy for each take. FromResult is included in the count too, so it must have moved its
    // argument into the task.
    EXPECT_EQ(copies, 2);  // the shared task keeps its own result

    copies = 0;
    // The temporary is the sole handle to its task, so the value travels by moves all the way.
    Task<Counted> only = take(Task<Counted>::FromResult(Counted(&copies)));
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(only.Result().copies, &copies);
}

TEST_F(TaskTest, WhenAllWaitsForEveryTask) {
    TaskCompletionSource<int> first;
    TaskCompletionSource<int> second;
    Task<std::vector<int>> all =
        WhenAll(std::vector<Task<int>>{first.GetTask(), second.GetTask(), ReturnAtOnce(3)});
    // Completed in reverse order on purpose: the results below still follow the list, not the
    // order of completion.
    second.SetResult(2);
    EXPECT_FALSE(all.IsCompleted());
    first.SetResult(1);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

    EXPECT_TRUE(WhenAll(std::vector<Task<>>{}).IsCompletedSuccessfully());

    // A failure does not end the wait early; the first fault in list order wins over a
    // cancellation and over later faults, and none of them is reported as unobserved.
    TaskCompletionSource<> late;
    Task<> failing = WhenAll(std::vector<Task<>>{Task<>::Cancelled(), late.GetTask(), ThrowAtOnce()});
    EXPECT_FALSE(failing.IsCompleted());
    // The last to finish but second in the list, so its error is chosen over the one from
    // ThrowAtOnce in third place.
    late.SetException(std::make_exception_ptr(std::runtime_error("late fault")));
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(
        {
            try {
                failing.Result();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "late fault");
                // Rethrows so that the surrounding EXPECT_THROW still sees the exception after its
                // message has been checked.
                throw;
            }
        },
        std::runtime_error);
    // With no fault in the list, one cancellation outweighs the success and makes the whole wait
    // cancelled.
    EXPECT_TRUE(WhenAll(std::vector<Task<>>{Task<>::Completed(), Task<>::Cancelled()}).IsCancelled());
    EXPECT_EQ(log_.Count(LogLevel::Exception), 0);
}
