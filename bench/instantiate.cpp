// Instantiating a 200-object panel: a root, 19 shelves of 10 goods each. Every good carries a
// component with numbers, a colour, a text, a list and two references (its shelf, and the next
// good), every shelf a marker; the kind of tree the board and the panels copy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"

using namespace engine;

namespace bench {

// Times three stages of the same panel tree: making it from a prefab, copying a live one, and
// decoding and resolving its JSON text. PanelJson builds the tree, and its field names match the
// strings registered for Good and Shelf. The two copying benchmarks set up a World, a catalogue
// and a canvas once, then time one copy per round. The parsing benchmark works from text dumped
// once before its loop.
class Good : public Behaviour {
    ENGINE_CLASS(Good, Behaviour)
public:
    int kind = 0;
    float weight = 0;
    glm::vec4 tint{1, 1, 1, 1};
    std::string label;
    std::vector<int> slots;
    Ref<GameObject> shelf;
    Ref<Good> next;
};

class Shelf : public Component {
    ENGINE_CLASS(Shelf, Component)
public:
    int columns = 0;
};

}  // namespace bench

ENGINE_REGISTER_CLASS(bench::Good, "bench.Good") {
    c.Field("kind", &bench::Good::kind);
    c.Field("weight", &bench::Good::weight);
    // The tint goes through Color rather than Field, to suit the hex text "#ffcc00ff" that
    // PanelJson writes for it.
    c.Color("tint", &bench::Good::tint);
    c.Field("label", &bench::Good::label);
    c.Field("slots", &bench::Good::slots);
    c.Field("shelf", &bench::Good::shelf);
    c.Field("next", &bench::Good::next);
}

ENGINE_REGISTER_CLASS(bench::Shelf, "bench.Shelf") {
    c.Field("columns", &bench::Shelf::columns);
}

namespace {

// Both SetItemsProcessed calls spell out the resulting 200, so a change to either constant must be
// carried over to them.
constexpr int kShelves = 19;
constexpr int kGoods = 10;  // 1 + 19 + 190 = 200 objects

Json PanelJson() {
    Json shelves = Json::array();
    for (int s = 0; s < kShelves; ++s) {
        std::string shelfName = "Shelf" + std::to_string(s);
        Json goods = Json::array();
        for (int g = 0; g < kGoods; ++g) {
            // All goods share one name, so next finds its target by index: on Shelf0 the good with
            // g = 0 gets "Shelf0/#1:Good", and the last, g = 9, gets null. Paths start at the
            // shelf, without "Panel".
            Json fields = {
                {"kind", g + 1},
                {"weight", 0.5},
                {"tint", "#ffcc00ff"},
                {"label", "good"},
                {"slots", {1, 2, 3}},
                {"shelf", shelfName},
                {"next", g + 1 < kGoods ? Json(shelfName + "/#" + std::to_string(g + 1) + ":Good") : Json()}};
            goods.push_back({{"name", "Good"},
                             {"rect", {{"anchoredPosition", {g * 60, 0}}, {"sizeDelta", {56, 56}}}},
                             {"components", {{{"type", "Good"}, {"fields", fields}}}}});
        }
        shelves.push_back({{"name", shelfName},
                           {"rect", {{"anchoredPosition", {0, s * 70}}}},
                           {"components", {{{"type", "Shelf"}, {"fields", {{"columns", kGoods}}}}}},
                           {"children", goods}});
    }
    return {{"name", "Panel"}, {"children", shelves}};
}

void BM_InstantiatePrefab(benchmark::State& state) {
    World world;
    AssetCatalogue catalogue(".");
    auto prefab = PrefabAsset::FromJson(PanelJson(), "bench/Panel.prefab", catalogue);
    GameObject* canvas = GameObject::Create("Canvas");
    for (auto _ : state) {
        GameObject* panel = prefab->Instantiate(canvas);
        benchmark::DoNotOptimize(panel);
        state.PauseTiming();
        // Each panel goes before the next is made, so the canvas doesn't fill up over the run; the
        // paused clock keeps that cost out of the figure.
        Object::DestroyImmediate(panel);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_InstantiatePrefab)->Unit(benchmark::kMicrosecond);

// The original is made once, untimed, and stays under the canvas as the source of every copy; only
// the copies are destroyed.
void BM_InstantiateSceneObject(benchmark::State& state) {
    World world;
    AssetCatalogue catalogue(".");
    auto prefab = PrefabAsset::FromJson(PanelJson(), "bench/Panel.prefab", catalogue);
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* original = prefab->Instantiate(canvas);
    for (auto _ : state) {
        GameObject* copy = Instantiate(*original, canvas);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_InstantiateSceneObject)->Unit(benchmark::kMicrosecond);

void BM_ParseAndCheckPrefab(benchmark::State& state) {
    AssetCatalogue catalogue(".");
    std::string text = PanelJson().dump();
    // This is a view into text, not a copy, so text must stay alive and unchanged while the loop
    // decodes from it.
    std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(text.data()), text.size());
    for (auto _ : state) {
        auto prefab = PrefabAsset::Decode(bytes, "bench/Panel.prefab");
        prefab->Resolve(catalogue);
        benchmark::DoNotOptimize(prefab);
    }
}
BENCHMARK(BM_ParseAndCheckPrefab)->Unit(benchmark::kMicrosecond);

}  // namespace
