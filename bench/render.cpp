// The offscreen software render of one 1080 × 1920 frame with 300 sprites and 50 texts, the
// busiest screen the game shows (a full board with its bars and labels).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderPass.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

constexpr int kSprites = 300;
constexpr int kTexts = 50;
constexpr int kKinds = 21;

// A 100 × 100 good with a soft round edge, one colour per kind.
std::shared_ptr<Sprite> GoodSprite(int kind) {
    std::vector<uint32_t> pixels(100 * 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            float dx = x - 49.5f, dy = y - 49.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d < 46 ? 1.0f : d < 50 ? (50 - d) / 4 : 0.0f;
            pixels[y * 100 + x] = PixelImage::Pack(Rgba8::From(
                {(kind * 37 % 255) / 255.0f, (kind * 91 % 255) / 255.0f, (kind * 53 % 255) / 255.0f, a}));
        }
    }
    return std::make_shared<Sprite>(std::make_shared<PixelImage>(100, 100, std::move(pixels)));
}

struct BoardScene {
    BoardScene() {
        Screen::SetSize(1080, 1920);
        auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
        auto* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>()->SetWorldCamera(camera);
        auto* bg = GameObject::Create("bg", canvasObject)->AddComponent<Image>();
        bg->transform().SetAnchors({0, 0}, {1, 1});
        bg->transform().SetSizeDelta({0, 0});
        bg->SetColor(Color::FromBytes(30, 60, 90));
        std::vector<std::shared_ptr<Sprite>> kinds;
        for (int k = 0; k < kKinds; ++k) {
            kinds.push_back(GoodSprite(k));
        }
        // Six columns of goods in rows, as on the board.
        for (int i = 0; i < kSprites; ++i) {
            auto* good = GameObject::Create("good", canvasObject)->AddComponent<Image>();
            good->SetSprite(kinds[i % kKinds]);
            good->SetNativeSize();
            good->transform().SetAnchoredPosition({-300 + (i % 6) * 120.0f, 600 - (i / 6) * 25.0f});
        }
        auto font = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        for (int i = 0; i < kTexts; ++i) {
            auto* label = GameObject::Create("label", canvasObject)->AddComponent<Text>();
            label->SetFont(font);
            label->SetFontSize(28);
            label->transform().SetSizeDelta({340, 40});
            label->transform().SetAnchoredPosition({-180 + (i % 2) * 360.0f, 600 - i * 24.0f});
            label->SetText("Level " + std::to_string(i + 1) + " <b>$" + std::to_string(10 * i) + "</b>");
            texts.push_back(label);
        }
    }
    ~BoardScene() { Screen::Reset(); }

    World world;
    std::vector<Text*> texts;
};

// Steady frames: pictures and text already uploaded, as on most frames of play.
void BM_OffscreenFrame(benchmark::State& state) {
    BoardScene scene;
    OffscreenRenderBackend backend;
    RenderPass pass(scene.world, backend);
    pass.RenderNow();
    for (auto _ : state) {
        pass.RenderNow();
    }
    state.counters["draw calls"] = static_cast<double>(pass.lastFrame().batches().size());
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// Building the frame alone, with nothing drawn.
void BM_BuildFrameOnly(benchmark::State& state) {
    BoardScene scene;
    NullRenderBackend backend;
    RenderPass pass(scene.world, backend);
    pass.RenderNow();
    for (auto _ : state) {
        pass.RenderNow();
    }
}
BENCHMARK(BM_BuildFrameOnly)->Unit(benchmark::kMillisecond);

// Every text changes every frame (counters counting up): laid out, rasterised and uploaded again.
void BM_OffscreenFrameAllTextsChanging(benchmark::State& state) {
    BoardScene scene;
    OffscreenRenderBackend backend;
    RenderPass pass(scene.world, backend);
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (Text* t : scene.texts) {
            t->SetText("Level " + std::to_string(n) + " <b>$" + std::to_string(n * 10) + "</b>");
        }
        pass.RenderNow();
    }
}
BENCHMARK(BM_OffscreenFrameAllTextsChanging)->Unit(benchmark::kMillisecond);

}  // namespace
