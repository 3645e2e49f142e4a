// The board in play, logic only (no drawing): one frame of a full endless board with goods gliding
// (300 running tweens), fresh and after 1,000 top-ups, and one pick from the tap to its match
// step.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"

using namespace stockroom;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kGlidingGoods = 300;

// A level-5 board with the templates and slot bar of the game screen, laid out by its first frame.
GameControl& MakeBoard() {
    engine::PlayerPrefs::OpenInMemory();
    engine::PlayerPrefs::SetInt("Level", GameControl::kEndlessLevel - 1);
    engine::Screen::SetSize(1080, 1920);
    engine::Random::SeedEngine(7);

    auto* templates = engine::GameObject::Create("Templates");
    templates->SetActive(false);
    auto* row = engine::GameObject::Create("Row", templates);
    row->transform().SetSizeDelta({723, 100});
    auto* shelf = engine::GameObject::Create("Shelf", templates);
    shelf->transform().SetPivot({0, 0.5f});
    auto* good = engine::GameObject::Create("Good", templates);
    good->transform().SetSizeDelta({100, 100});

    auto* root = engine::GameObject::Create("GameNr");
    root->SetActive(false);
    auto* board = root->AddComponent<GameControl>();
    board->rowItem = row->AddComponent<RowItem>();
    board->shelfControl = shelf->AddComponent<ShelfControl>();
    board->itemControl = good->AddComponent<ItemControl>();
    auto* fade = engine::GameObject::Create("Board", root);
    fade->AddComponent<engine::FadeGroup>();
    auto* rows = engine::GameObject::Create("Rows", fade);
    rows->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    rows->transform().SetSizeDelta({723, 0});
    board->panleContainer = &rows->transform();
    auto* train = engine::GameObject::Create("Train", root);
    auto* box = engine::GameObject::Create("Box", train);
    for (int i = 0; i < 8; ++i) {
        engine::GameObject::Create("Slot" + std::to_string(i), box)
            ->transform()
            .SetLocalPosition({86.0f * static_cast<float>(i), 0, 0});
    }
    board->train = &train->transform();
    board->box = &box->transform();
    board->container = &engine::GameObject::Create("Container", train)->transform();
    board->mask = engine::GameObject::Create("Mask", root);
    root->SetActive(true);
    return *board;
}

// Empties the bottom row as picks would, then lets the board settle and top itself up.
void TopUp(engine::World& world, GameControl& board) {
    RowItem& bottom = *board.rowItems[0];
    std::vector<engine::Ref<ShelfControl>> shelves = bottom.shelves;
    for (auto& shelf : shelves) {
        for (auto& good : shelf->gameItems) {
            std::erase(board.GameItems, good);
            engine::Object::Destroy(good->gameObject());
        }
        shelf->gameItems.clear();
        bottom.Remove(*shelf);
        shelf->gameObject()->SetActive(false);
    }
    board.LoopCheckRow();
    world.Step(kFrame);
}

// Goods gliding without end, as the shuffle and the bar make them.
void StartGlides(GameControl& board) {
    for (int i = 0; i < kGlidingGoods; ++i) {
        ItemControl& good = *board.GameItems[static_cast<size_t>(i) % board.GameItems.size()];
        engine::Tweens::LocalMove(good.transform(), {static_cast<float>(i % 40), 30, 0}, 0.5f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void BM_EndlessBoardFrame(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    {
        engine::World world;
        GameControl& board = MakeBoard();
        world.Step(kFrame);
        for (int64_t i = 0; i < state.range(0); ++i) {
            TopUp(world, board);
        }
        StartGlides(board);
        world.Step(kFrame);
        for (auto _ : state) {
            world.Step(kFrame);
        }
        state.counters["rows"] = static_cast<double>(board.rowItems.size());
        state.counters["goods"] = static_cast<double>(board.GameItems.size());
        state.counters["tweens"] = static_cast<double>(engine::Tweens::ActiveCount());
    }
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_EndlessBoardFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A tap's pick handler, the bar step, the 0.3 s to the match step and the match step; an undo
// between iterations (not timed) puts the good back.
void BM_PickToMatchStep(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    {
        engine::World world;
        GameControl& board = MakeBoard();
        world.Step(kFrame);
        int frames = static_cast<int>(GameControl::kMatchDelay / kFrame) + 2;
        for (auto _ : state) {
            ShelfControl& shelf = *board.rowItems[0]->shelves[0];
            ItemControl& good = *shelf.gameItems[0];
            shelf.OnItemClicked(good);
            for (int i = 0; i < frames; ++i) {
                world.Step(kFrame);
            }
            state.PauseTiming();
            board.RestoreProps();
            for (int i = 0; i < frames; ++i) {
                world.Step(kFrame);
            }
            state.ResumeTiming();
        }
    }
    engine::PlayerPrefs::Close();
}
BENCHMARK(BM_PickToMatchStep)->Unit(benchmark::kMicrosecond);

}  // namespace
