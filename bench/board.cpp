// The board in play, logic only (no drawing): one frame of a full endless board with goods gliding
// (300 running tweens), fresh (21 rows) and after 10,000 top-ups, measured against the fresh one;
// one top-up (a row emptied, the board settled and refilled) likewise; and one pick from the tap
// to its match step. Then the board as the game shows it, drawn offscreen at 1080 x 1920 with
// every good gliding, against plain SDL drawing the same changed regions, and a frame where
// nothing moves.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <malloc.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "board/BoardPreview.h"
#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderPass.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/util/Log.h"
#include "engine/util/RandomStreams.h"
#include "support/board/BoardScaffold.h"

using namespace stockroom;

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kGlidingGoods = 300;
constexpr int kSettleFrames = 120;

// A level-5 board with plain templates and an eight-slot bar, laid out by its first frame.
GameControl& MakeBoard() {
    engine::PlayerPrefs::OpenInMemory();
    engine::PlayerPrefs::SetInt("Level", GameControl::kEndlessLevel - 1);
    engine::Screen::SetSize(1080, 1920);
    engine::RandomStreams::Seed(7);
    BoardScaffold scaffold;
    scaffold.AddSlotBar(86);
    scaffold.root()->SetActive(true);
    return *scaffold.board;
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
        board.RetireShelf(*shelf);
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

// The endless benchmarks run on a fresh board and again after this many top-ups, measured against
// the fresh one, so a cost that grows with the rows the board has been through shows as a ratio.
constexpr int kManyTopUps = 10000;

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// The rows the board counts, and those of them that exist as objects.
void CountRows(benchmark::State& state, const GameControl& board) {
    state.counters["rows"] = static_cast<double>(board.RowCount());
    state.counters["made"] = static_cast<double>(board.rowItems.size());
}

void EndlessBoardFrame(benchmark::State& state, int topUps) {
    engine::Log::SetStderrEnabled(false);
    {
        engine::World world;
        GameControl& board = MakeBoard();
        world.Step(kFrame);
        size_t heap = HeapInUse();
        for (int i = 0; i < topUps; ++i) {
            TopUp(world, board);
        }
        if (topUps != 0) {
            // What the board keeps of each row it has been through.
            state.counters["bytes/row"] =
                (static_cast<double>(HeapInUse()) - static_cast<double>(heap)) / static_cast<double>(topUps);
        }
        StartGlides(board);
        world.Step(kFrame);
        for (auto _ : state) {
            world.Step(kFrame);
        }
        CountRows(state, board);
        state.counters["goods"] = static_cast<double>(board.GameItems.size());
        state.counters["tweens"] = static_cast<double>(engine::Tweens::ActiveCount());
    }
}

void BM_EndlessBoardFrame(benchmark::State& state) {
    EndlessBoardFrame(state, 0);
}
BENCHMARK(BM_EndlessBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_EndlessBoardFrameAfterTopUps(benchmark::State& state) {
    EndlessBoardFrame(state, kManyTopUps);
    state.SetLabel("vs BM_EndlessBoardFrame");
}
BENCHMARK(BM_EndlessBoardFrameAfterTopUps)->Unit(benchmark::kMicrosecond);

// One top-up with the frame that follows it; a fixed count of them, so the fresh run does not drift
// far from its start.
void EndlessTopUp(benchmark::State& state, int topUps) {
    engine::Log::SetStderrEnabled(false);
    {
        engine::World world;
        GameControl& board = MakeBoard();
        world.Step(kFrame);
        for (int i = 0; i < topUps; ++i) {
            TopUp(world, board);
        }
        for (auto _ : state) {
            TopUp(world, board);
        }
        CountRows(state, board);
    }
    engine::PlayerPrefs::Close();
}

void BM_EndlessTopUp(benchmark::State& state) {
    EndlessTopUp(state, 0);
}
BENCHMARK(BM_EndlessTopUp)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_EndlessTopUpAfterTopUps(benchmark::State& state) {
    EndlessTopUp(state, kManyTopUps);
    state.SetLabel("vs BM_EndlessTopUp");
}
BENCHMARK(BM_EndlessTopUpAfterTopUps)->Iterations(500)->Unit(benchmark::kMicrosecond);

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
}
BENCHMARK(BM_PickToMatchStep)->Unit(benchmark::kMicrosecond);

// The level-1 board of the game screen, with its pictures, on a 1080 x 1920 screen; every good
// glides to and fro over its shelf without end.
struct DrawnBoard {
    explicit DrawnBoard(bool glide) {
        engine::Log::SetStderrEnabled(false);
        engine::AssetCatalogue::Main().SetRoot(STOCKROOM_ASSETS_DIR);
        engine::Screen::SetSize(1080, 1920);
        engine::RandomStreams::Seed(7);
        BuildBoardPreviewScene(1);
        pass.RenderNow();
        world.Step(kFrame);
        if (glide) {
            auto* board = world.Find("Canvas/GameNr")->GetComponent<GameControl>();
            for (size_t i = 0; board != nullptr && i < board->GameItems.size(); ++i) {
                auto& good = board->GameItems[i]->transform();
                glm::vec3 at = good.localPosition();
                engine::Tweens::LocalMove(good, at + glm::vec3(12 + static_cast<float>(i % 5), 6, 0), 0.5f)
                    .SetLoops(-1, engine::LoopType::Yoyo);
            }
        }
        // Past the board's opening and the first scaled copies: frames as most of play draws them.
        for (int i = 0; i < kSettleFrames; ++i) {
            world.Step(kFrame);
        }
    }
    engine::World world;
    engine::OffscreenRenderBackend backend;
    engine::RenderPass pass{world, backend};
};

void BoardCounters(benchmark::State& state, const engine::OffscreenRenderBackend& backend) {
    int64_t area = 0;
    for (const engine::PixelRect& r : backend.drawer()->lastRedrawn()) {
        area += engine::DirtyRegion::AreaOf(r);
    }
    state.counters["redrawn Mpx"] = static_cast<double>(area) / 1e6;
    state.counters["items drawn"] = static_cast<double>(backend.drawer()->lastDrawnItems());
    // Memory the drawing holds besides the decoded pictures: textures, scaled copies, the picture.
    state.counters["drawing MB"] =
        static_cast<double>(backend.drawer()->TextureBytes() + 1080 * 1920 * 4) / 1e6;
}

// One whole frame of the board in play: logic, tweens, layout, the frame's draw list and drawing
// what moved.
void BM_BoardFrameGliding(benchmark::State& state) {
    DrawnBoard scene(true);
    for (auto _ : state) {
        scene.world.Step(kFrame);
    }
    BoardCounters(state, scene.backend);
    state.SetLabel("vs BM_RawSdlBoardChanges");
}
BENCHMARK(BM_BoardFrameGliding)->Unit(benchmark::kMillisecond);

// The floor for the frame above: plain SDL drawing, frame after frame of a recorded second of the
// glide, the same changed regions (cleared, then every picture that reaches into them, already
// scaled to the size it is drawn at), with nothing in between.
void BM_RawSdlBoardChanges(benchmark::State& state) {
    constexpr int kRecorded = 60;
    struct Copy {
        SDL_Texture* texture;  // null: a fill of the colour
        SDL_Rect dst;
        engine::Rgba8 color;
    };
    struct Frame {
        std::vector<engine::PixelRect> regions;
        std::vector<Copy> copies;
    };
    std::vector<Frame> frames;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::map<std::tuple<const engine::PixelImage*, int, int, int, int, int, int>, SDL_Texture*> made;
    engine::Rgba8 clear{};
    {
        DrawnBoard scene(true);
        for (int f = 0; f < kRecorded; ++f) {
            scene.world.Step(kFrame);
            const engine::DrawList& list = scene.pass.lastFrame();
            clear = engine::Rgba8::From(list.clearColor());
            Frame frame{scene.backend.drawer()->lastRedrawn(), {}};
            for (const engine::DrawBatch& batch : list.batches()) {
                const engine::PixelImage* image = batch.texture.get();
                for (size_t q = 0; q < batch.vertexCount / 4; ++q) {
                    const engine::Vertex* c = list.vertices().data() + batch.firstVertex + q * 4;
                    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
                    SDL_Rect dst{px(c[0].position.x), px(c[0].position.y), 0, 0};
                    dst.w = px(c[2].position.x) - dst.x;
                    dst.h = px(c[2].position.y) - dst.y;
                    if (dst.w <= 0 || dst.h <= 0) {
                        continue;
                    }
                    if (image == nullptr) {
                        frame.copies.push_back({nullptr, dst, c[0].color});
                        continue;
                    }
                    SDL_Rect region{px(c[0].uv.x * image->width()), px(c[0].uv.y * image->height()), 0, 0};
                    region.w = px(c[2].uv.x * image->width()) - region.x;
                    region.h = px(c[2].uv.y * image->height()) - region.y;
                    if (region.w <= 0 || region.h <= 0) {
                        continue;
                    }
                    auto key = std::tuple(image, region.x, region.y, region.w, region.h, dst.w, dst.h);
                    SDL_Texture*& texture = made[key];
                    if (texture == nullptr) {
                        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
                            const_cast<uint32_t*>(image->pixels().data()), image->width(), image->height(),
                            32, image->width() * 4, SDL_PIXELFORMAT_ARGB8888);
                        SDL_Surface* sized =
                            SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
                        SDL_SoftStretchLinear(src, &region, sized, nullptr);
                        texture = SDL_CreateTextureFromSurface(renderer, sized);
                        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                        SDL_FreeSurface(sized);
                        SDL_FreeSurface(src);
                    }
                    frame.copies.push_back({texture, dst, c[0].color});
                }
            }
            frames.push_back(std::move(frame));
        }
    }
    size_t next = 0;
    int64_t area = 0;
    for (auto _ : state) {
        const Frame& frame = frames[next];
        next = (next + 1) % frames.size();
        for (const engine::PixelRect& r : frame.regions) {
            SDL_Rect clip{r.x, r.y, r.width, r.height};
            SDL_RenderSetClipRect(renderer, &clip);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
            SDL_RenderFillRect(renderer, &clip);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            for (const Copy& copy : frame.copies) {
                if (!SDL_HasIntersection(&copy.dst, &clip)) {
                    continue;
                }
                if (copy.texture == nullptr) {
                    SDL_SetRenderDrawColor(renderer, copy.color.r, copy.color.g, copy.color.b, copy.color.a);
                    SDL_RenderFillRect(renderer, &copy.dst);
                    continue;
                }
                SDL_SetTextureColorMod(copy.texture, copy.color.r, copy.color.g, copy.color.b);
                SDL_SetTextureAlphaMod(copy.texture, copy.color.a);
                SDL_RenderCopy(renderer, copy.texture, nullptr, &copy.dst);
            }
            area += engine::DirtyRegion::AreaOf(r);
        }
        SDL_RenderFlush(renderer);
    }
    for (auto& [key, texture] : made) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    state.counters["redrawn Mpx"] = static_cast<double>(area) / 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RawSdlBoardChanges)->Unit(benchmark::kMillisecond);

// A frame of the board where nothing moves: everything but drawing still runs, and nothing is drawn.
void BM_BoardFrameStill(benchmark::State& state) {
    DrawnBoard scene(false);
    for (auto _ : state) {
        scene.world.Step(kFrame);
    }
    BoardCounters(state, scene.backend);
}
BENCHMARK(BM_BoardFrameStill)->Unit(benchmark::kMillisecond);

// The render pass alone on that still board: canvases, the frame's draw list, the comparison with
// the last frame, and nothing drawn.
void BM_BoardRenderStill(benchmark::State& state) {
    DrawnBoard scene(false);
    for (auto _ : state) {
        scene.pass.RenderNow();
    }
    BoardCounters(state, scene.backend);
}
BENCHMARK(BM_BoardRenderStill)->Unit(benchmark::kMillisecond);

}  // namespace
