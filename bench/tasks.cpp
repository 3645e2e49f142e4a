/*
 * Measures what the engine's coroutine tasks cost: creating them, suspending them and resuming
 * them. Small coroutines wait on a value, a completion source, a delay or a frame, and the
 * benchmarks drive them either by calling SetResult or by stepping a World. Throughput is reported
 * per task rather than per iteration, so runs with different counts can be compared.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WhenAll.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

Task<int> Immediate(int value) {
    co_return value;
}

Task<int> AwaitImmediate(int value) {
    co_return co_await Immediate(value) + 1;
}

// Takes the task by value, so the coroutine frame holds its own handle to the source while it is
// suspended.
Task<int> AwaitSource(Task<int> source) {
    co_return co_await source + 1;
}

Task<> AwaitDelay() {
    co_await Delay(0);
}

// Suspends once per frame, so a waiter comes back to the same loop after each world step until the
// count runs out.
Task<> AwaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
    }
}

// A coroutine that completes inside the call, awaited by another: two frames made, one
// synchronous continuation, both freed.
void BM_CreateAwaitCompleteSynchronously(benchmark::State& state) {
    int sum = 0;
    for (auto _ : state) {
        sum += AwaitImmediate(1).Result();
    }
    benchmark::DoNotOptimize(sum);
    // Each iteration runs two coroutines, AwaitImmediate and the Immediate inside it, hence two
    // items.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_CreateAwaitCompleteSynchronously);

// A coroutine suspended on a completion source, then resumed by completing it.
void BM_SuspendAndResumeThroughCompletionSource(benchmark::State& state) {
    int sum = 0;
    for (auto _ : state) {
        TaskCompletionSource<int> source;
        Task<int> waiter = AwaitSource(source.GetTask());
        source.SetResult(1);
        // No scheduler step lies between SetResult and this read, so the benchmark relies on the
        // completion resuming the waiter inline.
        sum += waiter.Result();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SuspendAndResumeThroughCompletionSource);

// One task awaited by many coroutines, all resumed by one completion.
void BM_ManyAwaitersOfOneTask(benchmark::State& state) {
    const auto awaiters = static_cast<size_t>(state.range(0));
    std::vector<Task<int>> waiters;
    waiters.reserve(awaiters);
    for (auto _ : state) {
        TaskCompletionSource<int> source;
        Task<int> shared = source.GetTask();
        for (size_t i = 0; i < awaiters; ++i) {
            waiters.push_back(AwaitSource(shared));
        }
        source.SetResult(1);
        // Clearing keeps the vector's capacity, so the single reserve above the loop spares later
        // iterations from reallocating.
        waiters.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ManyAwaitersOfOneTask)->Arg(8)->Arg(256);

// Tasks waiting on a delay each, all resumed by one world frame.
void BM_DelaysResumedByOneFrame(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    World world;
    std::vector<Task<>> tasks;
    tasks.reserve(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            tasks.push_back(AwaitDelay());
        }
        // One step has to finish all the delays: with an argument of 100, an iteration creates 100
        // tasks, resumes them here and counts 100 items.
        world.Step(1.0f / 60.0f);
        tasks.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DelaysResumedByOneFrame)->Arg(100)->Arg(10000);

// The cost of one frame for long-lived waiters: each resumes and waits again.
void BM_FrameWithWaitingTasks(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    World world;
    std::vector<Task<>> tasks;
    for (size_t i = 0; i < count; ++i) {
        // 1 << 30 is 1,073,741,824 frames, far more than a run will step, so no waiter finishes
        // and the load stays the same in each iteration.
        tasks.push_back(AwaitFrames(1 << 30));
    }
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithWaitingTasks)->Arg(1000);

// Times a join over many sources, including building the sources and the task list, since both are
// made inside the loop.
void BM_WhenAll(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<TaskCompletionSource<int>> sources(count);
        std::vector<Task<int>> tasks;
        tasks.reserve(count);
        for (auto& source : sources) {
            tasks.push_back(source.GetTask());
        }
        Task<std::vector<int>> all = WhenAll(std::move(tasks));
        for (auto& source : sources) {
            // The joined task can complete only once the last source has its result, so all of
            // them are set before Result is read.
            source.SetResult(1);
        }
        benchmark::DoNotOptimize(all.Result().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WhenAll)->Arg(16);

}  // namespace
