// Showing panels whose trees hold 30 panels each (a root, 5 nested panels, 4 more below each):
// a cached window shown from hidden and hidden again, and a full-screen panel shown over another
// and hidden back, once with both instances cached and once with autoDestroy, so that every show
// makes its panel anew from its template and the covered one is destroyed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/PanelLayer.h"
#include "panels/UIBase.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "support/panels/PanelRoot.h"

using engine::GameObject;
using stockroom::UIFrame;

namespace bench {

class Piece : public stockroom::UIBase {
    ENGINE_CLASS(Piece, stockroom::UIBase)
};
class Home : public Piece {
    ENGINE_CLASS(Home, Piece)
};
class Game : public Piece {
    ENGINE_CLASS(Game, Piece)
};
class Popup : public Piece {
    ENGINE_CLASS(Popup, Piece)
};

}  // namespace bench

ENGINE_REGISTER_CLASS(bench::Piece, "bench.Piece") {}
ENGINE_REGISTER_CLASS(bench::Home, "bench.Home") {
    c.Declare(stockroom::UILayerDeclaration::Of<stockroom::PanelLayer>());
}
ENGINE_REGISTER_CLASS(bench::Game, "bench.Game") {
    c.Declare(stockroom::UILayerDeclaration::Of<stockroom::PanelLayer>());
}
ENGINE_REGISTER_CLASS(bench::Popup, "bench.Popup") {
    c.Declare(stockroom::UILayerDeclaration::Of<stockroom::WindowLayer>());
}

namespace {

constexpr int kBranches = 5;
constexpr int kLeaves = 4;  // 1 + 5 + 5 × 4 = 30 panels

template <class Root>
GameObject* Template(const std::string& name, bool autoDestroy) {
    auto* root = GameObject::Create(name);
    root->SetActive(false);
    root->AddComponent<Root>()->autoDestroy = autoDestroy;
    for (int b = 0; b < kBranches; ++b) {
        auto* branch = GameObject::Create("Branch" + std::to_string(b), root);
        branch->AddComponent<bench::Piece>();
        for (int l = 0; l < kLeaves; ++l) {
            GameObject::Create("Leaf" + std::to_string(l), branch)->AddComponent<bench::Piece>();
        }
    }
    return root;
}

// The main scene's manager with templates served at once, the way a loaded asset would be.
struct Scene {
    explicit Scene(bool autoDestroy) {
        testsupport::PanelRoot manager;
        home = Template<bench::Home>("Home", autoDestroy);
        game = Template<bench::Game>("Game", autoDestroy);
        popup = Template<bench::Popup>("Popup", false);
        UIFrame::OnAssetRequest.Add([this](stockroom::PanelType type) {
            GameObject* asset = type == stockroom::PanelType::Of<bench::Home>()   ? home
                                : type == stockroom::PanelType::Of<bench::Game>() ? game
                                                                                  : popup;
            return engine::Task<stockroom::PanelAsset>::FromResult(stockroom::PanelAsset(asset));
        });
    }
    ~Scene() { UIFrame::ResetState(); }

    engine::World world;
    GameObject* home = nullptr;
    GameObject* game = nullptr;
    GameObject* popup = nullptr;
};

template <class Task>
void Expect(benchmark::State& state, const Task& task) {
    if (!task.IsCompletedSuccessfully()) {
        state.SkipWithError("the show did not complete at once");
    }
}

void BM_CachedWindowShowAndHide(benchmark::State& state) {
    Scene scene(false);
    Expect(state, UIFrame::Show<bench::Home>());
    Expect(state, UIFrame::Show<bench::Popup>());
    Expect(state, UIFrame::Hide<bench::Popup>());
    for (auto _ : state) {
        Expect(state, UIFrame::Show<bench::Popup>());
        Expect(state, UIFrame::Hide<bench::Popup>());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedWindowShowAndHide);

void BM_CachedWindowShownAgain(benchmark::State& state) {
    Scene scene(false);
    Expect(state, UIFrame::Show<bench::Popup>());
    for (auto _ : state) {
        Expect(state, UIFrame::Show<bench::Popup>());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedWindowShownAgain);

// Two full-screen shows per iteration: Game over Home, then Home back by hiding Game.
void FullScreenOverAnother(benchmark::State& state, bool autoDestroy) {
    Scene scene(autoDestroy);
    Expect(state, UIFrame::Show<bench::Home>());
    for (auto _ : state) {
        Expect(state, UIFrame::Show<bench::Game>());
        Expect(state, UIFrame::Hide());
        // Released instances go at the end of the frame.
        scene.world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_FullScreenOverAnotherCached(benchmark::State& state) {
    FullScreenOverAnother(state, false);
}
BENCHMARK(BM_FullScreenOverAnotherCached);

void BM_FullScreenOverAnotherMadeAnew(benchmark::State& state) {
    FullScreenOverAnother(state, true);
}
BENCHMARK(BM_FullScreenOverAnotherMadeAnew);

}  // namespace
