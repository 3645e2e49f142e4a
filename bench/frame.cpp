// One frame of a scene about the size of a busy game screen: 2,000 objects, 1,500 of them
// active, a few hundred behaviours with an Update, and 500 running tweens.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RenderPass.h"

using namespace engine;

namespace {

constexpr int kRoots = 20;
constexpr int kChildrenPerRoot = 99;  // 20 roots + 1,980 children = 2,000 objects
constexpr int kInactiveRoots = 5;     // 500 objects switched off with their roots
constexpr int kTweens = 500;
constexpr float kFrame = 1.0f / 60;

class Spinner : public Behaviour {
public:
    void Update() override { angle += 1.5f; }
    float angle = 0;
};

// Every fourth object carries a behaviour; returns the active objects.
std::vector<GameObject*> BuildScene() {
    std::vector<GameObject*> active;
    for (int r = 0; r < kRoots; ++r) {
        auto* root = GameObject::Create("root");
        bool on = r >= kInactiveRoots;
        for (int c = 0; c < kChildrenPerRoot; ++c) {
            auto* child = GameObject::Create("item", root);
            child->transform().SetSizeDelta({120, 140});
            if (c % 4 == 0) {
                child->AddComponent<Spinner>();
            }
            if (on) {
                active.push_back(child);
            }
        }
        root->SetActive(on);
    }
    return active;
}

// A mix of what the game runs at once: moves, scales, rotations, plain values and sequences,
// looping so that the count stays at 500 for the whole measurement.
void StartEndlessTweens(const std::vector<GameObject*>& objects, float& sink) {
    for (int i = 0; i < kTweens; ++i) {
        RectTransform& t = objects[static_cast<size_t>(i) % objects.size()]->transform();
        float duration = 0.3f + 0.01f * static_cast<float>(i % 50);
        switch (i % 6) {
            case 0:
                Tweens::LocalMove(t, {static_cast<float>(i), 40, 0}, duration).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tweens::Scale(t, 0.95f, duration).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
                break;
            case 2:
                Tweens::LocalRotate(t, {0, 0, -30}, duration).SetLoops(-1, LoopType::Yoyo);
                break;
            case 3:
                Tweens::AnchorPosY(t, -85, duration).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBounce);
                break;
            case 4:
                Tweens::Value(0, 1530, duration, [&sink](float v) { sink = v; }).SetLoops(-1);
                break;
            default:
                Tweens::NewSequence()
                    .Append(Tweens::LocalMoveX(t, 200, duration))
                    .AppendInterval(0.1f)
                    .AppendCallback([&sink] { sink += 1; })
                    .SetLoops(-1);
                break;
        }
    }
}

void BM_Frame(benchmark::State& state) {
    World world;
    auto active = BuildScene();
    float sink = 0;
    StartEndlessTweens(active, sink);
    world.Step(kFrame);
    for (auto _ : state) {
        world.Step(kFrame);
    }
    benchmark::DoNotOptimize(sink);
    state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// The scene alone, for the share of the tweens in the frame above.
void BM_FrameWithoutTweens(benchmark::State& state) {
    World world;
    BuildScene();
    world.Step(kFrame);
    for (auto _ : state) {
        world.Step(kFrame);
    }
}
BENCHMARK(BM_FrameWithoutTweens)->Unit(benchmark::kMicrosecond);

// The same frame with short tweens that finish and are replaced from their completion
// callbacks, about 30 every frame: the cost of making and dropping tweens.
void BM_FrameWithTweenTurnover(benchmark::State& state) {
    World world;
    auto active = BuildScene();
    std::function<void(RectTransform&)> glide = [&glide](RectTransform& t) {
        Tweens::LocalMoveY(t, t.localPosition().y > 0 ? -50.0f : 50.0f, 0.3f).OnComplete([&glide, &t] {
            glide(t);
        });
    };
    for (int i = 0; i < kTweens; ++i) {
        glide(active[static_cast<size_t>(i)]->transform());
    }
    world.Step(kFrame);
    for (auto _ : state) {
        world.Step(kFrame);
    }
    state.counters["tweens"] = static_cast<double>(Tweens::ActiveCount());
}
BENCHMARK(BM_FrameWithTweenTurnover)->Unit(benchmark::kMicrosecond);

// A still screen of the interface drawn headless at 1080 x 1920: 1,000 coloured boxes, every
// fourth a button, nothing moving. Against the frame of a world that draws an empty canvas: what
// the still scene costs over no scene at all, which keeping the last frame makes next to nothing.
void StillInterface(benchmark::State& state, int boxes) {
    Screen::SetSize(1080, 1920);
    World world;
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->SetWorldCamera(camera);
    for (int i = 0; i < boxes; ++i) {
        auto* box = GameObject::Create("Box", canvas);
        box->transform().SetSizeDelta({40, 40});
        box->transform().SetAnchoredPosition(
            {static_cast<float>(i % 25) * 28 - 340, static_cast<float>(i / 25) * 30 - 600});
        box->AddComponent<Image>()->SetColor(Color::FromBytes(static_cast<uint8_t>(i), 120, 200));
        if (i % 4 == 0) {
            box->AddComponent<Button>();
        }
    }
    OffscreenRenderBackend backend;
    RenderPass pass(world, backend);
    world.Step(kFrame);
    world.Step(kFrame);
    for (auto _ : state) {
        world.Step(kFrame);
    }
    state.counters["items"] = static_cast<double>(pass.lastFrame().items().size());
    Screen::Reset();
}

void BM_EmptyInterfaceFrame(benchmark::State& state) {
    StillInterface(state, 0);
}
BENCHMARK(BM_EmptyInterfaceFrame)->Unit(benchmark::kMicrosecond);

void BM_StillInterfaceFrame(benchmark::State& state) {
    StillInterface(state, 1000);
    state.SetLabel("vs BM_EmptyInterfaceFrame");
}
BENCHMARK(BM_StillInterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
