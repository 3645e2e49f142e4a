// 64,000 float tweens advanced one frame, against the raw easing loop over the same floats: what
// the tween machinery costs over the easing itself. Heap bytes per tween come from counting the
// program's allocations while the tweens are made.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

std::atomic<int64_t> liveBytes{0};

}  // namespace

// Every allocation of this program is counted with a size header in front of it.
void* operator new(std::size_t size) {
    auto* block = static_cast<std::max_align_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    liveBytes += static_cast<int64_t>(size);
    return block + 1;
}

void operator delete(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    auto* block = static_cast<std::max_align_t*>(p) - 1;
    liveBytes -= static_cast<int64_t>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

using namespace engine;

namespace {

constexpr int kTweens = 64'000;
constexpr float kFrame = 1.0f / 60;

// Each value eases back and forth over its own duration, as the tweens below do.
void BM_RawEasingLoop(benchmark::State& state) {
    std::vector<float> values(kTweens), elapsed(kTweens), durations(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        durations[i] = 0.3f + 0.01f * static_cast<float>(i % 50);
    }
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            float t = elapsed[i] += kFrame;
            float loops = t / durations[i];
            auto loop = static_cast<int>(loops);
            float u = loops - static_cast<float>(loop);
            values[i] = 100 * Easing::Evaluate(Ease::OutQuad, loop % 2 == 0 ? u : 1 - u);
        }
        benchmark::DoNotOptimize(values.data());
    }
}
BENCHMARK(BM_RawEasingLoop)->Unit(benchmark::kMicrosecond);

template <class Start>
void AdvanceTweens(benchmark::State& state, World& world, Start start) {
    int64_t before = liveBytes;
    start();
    world.tweens().Advance(kFrame);
    int64_t bytes = liveBytes - before;
    for (auto _ : state) {
        world.tweens().Advance(kFrame);
    }
    state.counters["bytes per tween"] = static_cast<double>(bytes) / kTweens;
    state.SetLabel("vs BM_RawEasingLoop");
}

// Floats written in place: the pooled kind, with no getter or setter to call.
void BM_FloatTweens(benchmark::State& state) {
    World world;
    std::vector<float> values(kTweens);
    AdvanceTweens(state, world, [&values] {
        for (int i = 0; i < kTweens; ++i) {
            Tweens::To(values[static_cast<size_t>(i)], 100, 0.3f + 0.01f * static_cast<float>(i % 50))
                .SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(BM_FloatTweens)->Unit(benchmark::kMicrosecond);

// The same floats through a getter and a setter of the caller's (std::function): a node each.
void BM_FloatTweensThroughFunctions(benchmark::State& state) {
    World world;
    std::vector<float> values(kTweens);
    AdvanceTweens(state, world, [&values] {
        for (int i = 0; i < kTweens; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 100,
                       0.3f + 0.01f * static_cast<float>(i % 50))
                .SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(BM_FloatTweensThroughFunctions)->Unit(benchmark::kMicrosecond);

// The same count of moves on transforms, the tween the game starts most.
void BM_TransformTweens(benchmark::State& state) {
    World world;
    std::vector<RectTransform*> transforms;
    for (int i = 0; i < kTweens; ++i) {
        transforms.push_back(&GameObject::Create("good")->transform());
    }
    AdvanceTweens(state, world, [&transforms] {
        for (int i = 0; i < kTweens; ++i) {
            Tweens::LocalMoveY(*transforms[static_cast<size_t>(i)], 100,
                               0.3f + 0.01f * static_cast<float>(i % 50))
                .SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(BM_TransformTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
