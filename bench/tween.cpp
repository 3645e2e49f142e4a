// 64,000 tweens of each common kind advanced one frame, against the raw easing loop over as many
// floats: what the tween machinery and the setters cost over the easing itself. Heap bytes per
// tween come from counting the program's allocations while the tweens are made.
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
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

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

// OutQuad as Easing::Evaluate gives it, to the bit, but seen by the compiler: the floor a loop
// that calls the engine's easing for every value cannot reach.
inline float OutQuad(float t) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    const double left = 1 - static_cast<double>(t);
    return static_cast<float>(1 - left * left);
}

// Each value eases back and forth over its own duration, as the tweens below do. A value's three
// floats sit together: in three arrays of their own, the arrays may land a multiple of 4 KiB apart,
// and then the processor takes each store to feed the next loads, which halves the loop's speed
// in some builds and not in others.
void BM_RawEasingLoop(benchmark::State& state) {
    struct Raw {
        float elapsed = 0;
        float duration = 0;
        float value = 0;
    };
    std::vector<Raw> raws(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        raws[static_cast<size_t>(i)].duration = 0.3f + 0.01f * static_cast<float>(i % 50);
    }
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000;
        if (OutQuad(t) != Easing::Evaluate(Ease::OutQuad, t)) {
            state.SkipWithError("the inlined OutQuad differs from the engine's");
            return;
        }
    }
    for (auto _ : state) {
        for (Raw& r : raws) {
            float t = r.elapsed += kFrame;
            float loops = t / r.duration;
            auto loop = static_cast<int>(loops);
            float u = loops - static_cast<float>(loop);
            r.value = 100 * OutQuad(loop % 2 == 0 ? u : 1 - u);
        }
        benchmark::DoNotOptimize(raws.data());
    }
}
BENCHMARK(BM_RawEasingLoop)->Unit(benchmark::kMicrosecond);

// Makes the tweens with `start` and advances them one frame at a time. Heap bytes per tween are
// counted while they are made, in a world that has made tweens of their kinds before: what each
// one more costs, not the pool that every kind gets once.
template <class Start>
void AdvanceTweens(benchmark::State& state, World& world, Start start) {
    start(0, 2);
    TweenManager::Of(world).Clear();
    TweenManager::Of(world).Advance(kFrame);
    int64_t before = liveBytes;
    start(0, kTweens);
    TweenManager::Of(world).Advance(kFrame);
    int64_t bytes = liveBytes - before;
    for (auto _ : state) {
        TweenManager::Of(world).Advance(kFrame);
    }
    state.counters["bytes per tween"] = static_cast<double>(bytes) / kTweens;
    state.SetLabel("vs BM_RawEasingLoop");
}

// The same durations as the raw loop's, each tween easing back and forth without end.
float Duration(int i) {
    return 0.3f + 0.01f * static_cast<float>(i % 50);
}

// Floats written in place: the pooled kind, with no getter or setter to call.
void BM_FloatTweens(benchmark::State& state) {
    World world;
    std::vector<float> values(kTweens);
    AdvanceTweens(state, world, [&values](int from, int to) {
        for (int i = from; i < to; ++i) {
            Tweens::To(values[static_cast<size_t>(i)], 100, Duration(i)).SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(BM_FloatTweens)->Unit(benchmark::kMicrosecond);

// The same floats through a getter and a setter of the caller's (std::function): a node each.
void BM_FloatTweensThroughFunctions(benchmark::State& state) {
    World world;
    std::vector<float> values(kTweens);
    AdvanceTweens(state, world, [&values](int from, int to) {
        for (int i = from; i < to; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 100, Duration(i))
                .SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(BM_FloatTweensThroughFunctions)->Unit(benchmark::kMicrosecond);

// Floats and scales made in turn, so that a frame switches pools at every tween: what keeping
// the order they were made in costs.
void BM_MixedTweens(benchmark::State& state) {
    World world;
    std::vector<float> values(kTweens);
    std::vector<RectTransform*> transforms;
    for (int i = 0; i < kTweens; i += 2) {
        transforms.push_back(&GameObject::Create("good")->transform());
    }
    AdvanceTweens(state, world, [&values, &transforms](int from, int to) {
        for (int i = from; i < to; ++i) {
            Tween t = i % 2 == 0 ? Tweens::To(values[static_cast<size_t>(i)], 100, Duration(i))
                                 : Tweens::Scale(*transforms[static_cast<size_t>(i / 2)], 2, Duration(i));
            t.SetLoops(-1, LoopType::Yoyo);
        }
    });
}
BENCHMARK(BM_MixedTweens)->Unit(benchmark::kMicrosecond);

// A component or transform per tween, each on an object of its own.
template <class C>
std::vector<C*> Components() {
    std::vector<C*> made;
    for (int i = 0; i < kTweens; ++i) {
        made.push_back(GameObject::Create("good")->AddComponent<C>());
    }
    return made;
}

std::vector<RectTransform*> Transforms() {
    std::vector<RectTransform*> made;
    for (int i = 0; i < kTweens; ++i) {
        made.push_back(&GameObject::Create("good")->transform());
    }
    return made;
}

// One tween per object of `objects` from `make(object, i)`.
template <class C, class Make>
void TweenEach(benchmark::State& state, World& world, const std::vector<C*>& objects, Make make) {
    AdvanceTweens(state, world, [&objects, &make](int from, int to) {
        for (int i = from; i < to; ++i) {
            make(*objects[static_cast<size_t>(i)], i).SetLoops(-1, LoopType::Yoyo);
        }
    });
}

// The same count of moves on transforms, the tween the game starts most.
void BM_TransformTweens(benchmark::State& state) {
    World world;
    TweenEach(state, world, Transforms(),
              [](RectTransform& t, int i) { return Tweens::LocalMoveY(t, 100, Duration(i)); });
}
BENCHMARK(BM_TransformTweens)->Unit(benchmark::kMicrosecond);

void BM_ScaleTweens(benchmark::State& state) {
    World world;
    TweenEach(state, world, Transforms(),
              [](RectTransform& t, int i) { return Tweens::Scale(t, 2, Duration(i)); });
}
BENCHMARK(BM_ScaleTweens)->Unit(benchmark::kMicrosecond);

void BM_AnchorPosTweens(benchmark::State& state) {
    World world;
    TweenEach(state, world, Transforms(), [](RectTransform& t, int i) {
        return Tweens::AnchorPos(t, {100, 50}, Duration(i));
    });
}
BENCHMARK(BM_AnchorPosTweens)->Unit(benchmark::kMicrosecond);

void BM_GroupFades(benchmark::State& state) {
    World world;
    TweenEach(state, world, Components<FadeGroup>(),
              [](FadeGroup& g, int i) { return UiTweens::Fade(g, 0, Duration(i)); });
}
BENCHMARK(BM_GroupFades)->Unit(benchmark::kMicrosecond);

void BM_GraphicFades(benchmark::State& state) {
    World world;
    TweenEach(state, world, Components<Image>(),
              [](Image& g, int i) { return UiTweens::Fade(g, 0, Duration(i)); });
}
BENCHMARK(BM_GraphicFades)->Unit(benchmark::kMicrosecond);

void BM_ColorTweens(benchmark::State& state) {
    World world;
    TweenEach(state, world, Components<Image>(), [](Image& g, int i) {
        return UiTweens::ColorTo(g, {1, 0.5f, 0, 0.5f}, Duration(i));
    });
}
BENCHMARK(BM_ColorTweens)->Unit(benchmark::kMicrosecond);

void BM_FillTweens(benchmark::State& state) {
    World world;
    TweenEach(state, world, Components<Image>(),
              [](Image& g, int i) { return UiTweens::FillAmount(g, 0, Duration(i)); });
}
BENCHMARK(BM_FillTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
