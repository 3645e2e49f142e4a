// The board in play, logic only (no drawing): one frame of a full endless board with goods gliding
// (300 running tweens), fresh (21 rows) and after 10,000 top-ups, measured against the fresh one;
// one top-up (a row emptied, the board settled and refilled) likewise; and one pick from the tap
// to its match step. Then the board as the game shows it, drawn offscreen at 1080 x 1920 with
// every good gliding, against a plain blend of only the pixels that change, and a frame where
// nothing moves.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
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
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RenderPass.h"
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
    state.SetLabel("vs BM_PlainBlendBoardChanges");
}
BENCHMARK(BM_BoardFrameGliding)->Unit(benchmark::kMillisecond);

// One picture or fill of a recorded frame, as the floor below needs it: the pixels it may change
// (a picture's box of pixels that are not wholly transparent, rounded inwards where it is scaled)
// and whether it hides what is below there.
struct Layer {
    engine::PixelRect box;
    bool opaque = false;
};

// The box of a region of a picture holding its pixels that are not wholly transparent, and whether
// every pixel there is opaque.
Layer Trim(const engine::PixelImage& image, int x0, int y0, int x1, int y1) {
    Layer l;
    l.opaque = true;
    int bx0 = x1;
    int by0 = y1;
    int bx1 = x0;
    int by1 = y0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint32_t a = image.pixels()[static_cast<size_t>(y) * image.width() + x] >> 24;
            l.opaque = l.opaque && a == 255;
            if (a != 0) {
                bx0 = std::min(bx0, x);
                by0 = std::min(by0, y);
                bx1 = std::max(bx1, x + 1);
                by1 = std::max(by1, y + 1);
            }
        }
    }
    l.box = bx1 > bx0 ? engine::PixelRect{bx0, by0, bx1 - bx0, by1 - by0} : engine::PixelRect{};
    return l;
}

// Every upright rectangle of a frame in draw order, as a layer on the screen.
std::vector<Layer> Layers(const engine::DrawList& list) {
    std::vector<Layer> layers;
    std::map<std::tuple<const engine::PixelImage*, int, int, int, int>, Layer> trimmed;
    auto px = [](float v) { return static_cast<int>(std::lround(v)); };
    for (const engine::DrawItem& item : list.items()) {
        const engine::DrawBatch& batch = list.batches()[item.batch];
        const engine::PixelImage* image = batch.texture.get();
        for (size_t q = 0; q + 4 <= item.vertexCount; q += 4) {
            const engine::Vertex* c = list.vertices().data() + item.firstVertex + q;
            if (c[0].position.y != c[1].position.y || c[0].position.x != c[3].position.x) {
                continue;  // not an upright rectangle: left out, so the floor only gets lower
            }
            engine::PixelRect dst{px(c[0].position.x), px(c[0].position.y), 0, 0};
            dst.width = px(c[2].position.x) - dst.x;
            dst.height = px(c[2].position.y) - dst.y;
            if (item.clip) {
                dst = dst.Intersect(*item.clip);
            }
            if (dst.empty()) {
                continue;
            }
            if (image == nullptr) {
                layers.push_back({dst, c[0].color.a == 255});
                continue;
            }
            int u0 = px(c[0].uv.x * image->width());
            int v0 = px(c[0].uv.y * image->height());
            int u1 = px(c[2].uv.x * image->width());
            int v1 = px(c[2].uv.y * image->height());
            if (u0 < 0 || v0 < 0 || u1 > image->width() || v1 > image->height() || u1 <= u0 || v1 <= v0) {
                continue;
            }
            auto key = std::tuple(image, u0, v0, u1, v1);
            auto found = trimmed.find(key);
            if (found == trimmed.end()) {
                found = trimmed.emplace(key, Trim(*image, u0, v0, u1, v1)).first;
            }
            const Layer& t = found->second;
            // The trimmed box scaled to where the rectangle is drawn, rounded inwards.
            double sx = static_cast<double>(px(c[2].position.x) - px(c[0].position.x)) / (u1 - u0);
            double sy = static_cast<double>(px(c[2].position.y) - px(c[0].position.y)) / (v1 - v0);
            int bx0 = px(c[0].position.x) + static_cast<int>(std::ceil((t.box.x - u0) * sx));
            int by0 = px(c[0].position.y) + static_cast<int>(std::ceil((t.box.y - v0) * sy));
            int bx1 = px(c[0].position.x) + static_cast<int>(std::floor((t.box.x + t.box.width - u0) * sx));
            int by1 = px(c[0].position.y) + static_cast<int>(std::floor((t.box.y + t.box.height - v0) * sy));
            engine::PixelRect box = engine::PixelRect{bx0, by0, bx1 - bx0, by1 - by0}.Intersect(dst);
            if (!box.empty()) {
                layers.push_back({box, t.opaque && c[0].color.a == 255 && t.box.width == u1 - u0 &&
                                           t.box.height == v1 - v0});
            }
        }
    }
    return layers;
}

// The floor for the frame above: of a recorded second of the glide, only the pixels that differ
// from the frame before, which any drawing of it must change; over each, every picture and fill
// that shows there from the topmost opaque one up, blended once each in plain C++ from one layer of
// picture, frame after frame, with nothing in between. It draws no pixel the game need not change
// and no layer an opaque one hides; it leaves out the opaque layer below (a copy, or the clear
// colour) and anything drawn as triangles.
void BM_PlainBlendBoardChanges(benchmark::State& state) {
    constexpr int kRecorded = 60;
    constexpr int kWidth = 1080;
    struct Span {
        int y, x0, x1;  // pixels x0 up to x1 of row y, blended once
    };
    std::vector<std::vector<Span>> frames;
    std::vector<uint32_t> screen;
    int64_t changedPixels = 0;
    {
        DrawnBoard scene(true);
        std::shared_ptr<engine::PixelImage> before = scene.backend.Capture();
        for (int f = 0; f < kRecorded; ++f) {
            scene.world.Step(kFrame);
            std::shared_ptr<engine::PixelImage> after = scene.backend.Capture();
            std::vector<Layer> layers = Layers(scene.pass.lastFrame());
            std::vector<Span> spans;
            const std::vector<uint32_t>& a = before->pixels();
            const std::vector<uint32_t>& b = after->pixels();
            std::vector<std::pair<int, int>> open;
            std::vector<std::pair<int, int>> left;
            for (int y = 0; y < after->height(); ++y) {
                size_t row = static_cast<size_t>(y) * kWidth;
                for (int x = 0; x < kWidth;) {
                    if (a[row + x] == b[row + x]) {
                        ++x;
                        continue;
                    }
                    int start = x;
                    while (x < kWidth && a[row + x] != b[row + x]) {
                        ++x;
                    }
                    changedPixels += x - start;
                    // From the top layer down, until opaque layers hide all of the run.
                    open.assign(1, {start, x});
                    for (auto l = layers.rbegin(); l != layers.rend() && !open.empty(); ++l) {
                        const engine::PixelRect& box = l->box;
                        if (y < box.y || y >= box.y + box.height) {
                            continue;
                        }
                        left.clear();
                        for (auto [o0, o1] : open) {
                            int s0 = std::max(o0, box.x);
                            int s1 = std::min(o1, box.x + box.width);
                            if (s0 >= s1) {
                                left.emplace_back(o0, o1);
                                continue;
                            }
                            if (!l->opaque) {
                                spans.push_back({y, s0, s1});
                                left.emplace_back(o0, o1);
                                continue;
                            }
                            if (o0 < s0) {
                                left.emplace_back(o0, s0);
                            }
                            if (s1 < o1) {
                                left.emplace_back(s1, o1);
                            }
                        }
                        open.swap(left);
                    }
                }
            }
            frames.push_back(std::move(spans));
            before = after;
        }
        screen = before->pixels();
    }
    std::vector<uint32_t> layer(screen.size());
    uint32_t seed = 1;
    for (uint32_t& p : layer) {
        seed = seed * 1664525u + 1013904223u;
        p = seed | 0x10000000u;
    }
    size_t next = 0;
    int64_t blended = 0;
    for (auto _ : state) {
        for (const Span& r : frames[next]) {
            size_t row = static_cast<size_t>(r.y) * kWidth;
            uint32_t* d = screen.data() + row;
            const uint32_t* s = layer.data() + row;
            for (int x = r.x0; x < r.x1; ++x) {
                uint32_t a = s[x] >> 24;
                uint32_t rb = ((s[x] & 0xFF00FFu) * a + (d[x] & 0xFF00FFu) * (255 - a)) >> 8;
                uint32_t g = ((s[x] & 0xFF00u) * a + (d[x] & 0xFF00u) * (255 - a)) >> 8;
                d[x] = 0xFF000000u | (rb & 0xFF00FFu) | (g & 0xFF00u);
            }
            blended += r.x1 - r.x0;
        }
        next = (next + 1) % frames.size();
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.counters["changed Mpx"] = static_cast<double>(changedPixels) / 1e6 / kRecorded;
    state.counters["blended Mpx"] =
        static_cast<double>(blended) / 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlainBlendBoardChanges)->Unit(benchmark::kMillisecond);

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
