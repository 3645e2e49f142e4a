// Fuzz target for drawing (docs/rendering.md): a ".prefab" text made only of engine components
// (pictures, texts, masks, layouts, skeletons, ...) is built awake under a canvas on a
// 1080 x 1920 screen and drawn by SDL's software renderer into a picture in memory, as the game
// draws offscreen, for a few frames between which it moves and grows. Build and run: see README.md
// beside this file.
//
// Input: the prefab's text. Refused texts, and prefabs with game components (which need the game
// around them), end the run. Traps unless every frame drawn from only what changed has the very
// pixels of the same frame drawn whole; the sanitizers, and libFuzzer's memory limit, judge the
// drawing itself (a picture scaled far past the screen must not be scaled whole).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetError.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/PrefabBuilder.h"
#include "engine/serial/PrefabData.h"
#include "engine/serial/SerialError.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RenderPass.h"
#include "engine/util/Log.h"

#include "FuzzCheck.h"
#include "PrefabFuzzing.h"

using engine::GameObject;
using engine::PrefabData;

namespace {

using fuzz::Catalogue;
using fuzz::Check;
using fuzz::OnlyEngineComponents;

constexpr const char* kSource = "UIPrefabs/FuzzDraw.prefab";

void Draw(const PrefabData& data) {
    engine::Screen::SetSize(1080, 1920);
    engine::World world;
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>()->SetWorldCamera(camera);
    engine::OffscreenRenderBackend changes;
    engine::OffscreenRenderBackend whole(engine::OffscreenRenderBackend::Redraw::Everything);
    engine::RenderPass pass(world, changes);
    engine::PrefabBuilder::Options options;
    options.parent = canvas;
    GameObject* root = nullptr;
    try {
        root = engine::PrefabBuilder::BuildPrefab(data, Catalogue(), options);
    } catch (const std::exception&) {
        __builtin_trap();  // checked data always builds
    }
    engine::RectTransform& rect = root->transform();
    // Drawn whole, still, moved, grown: the later frames draw only what changed.
    for (int frame = 0; frame < 4; ++frame) {
        if (frame == 2) {
            rect.SetAnchoredPosition(rect.anchoredPosition() + glm::vec2(37, -23));
        }
        if (frame == 3) {
            rect.SetLocalScale(rect.localScale() * 1.5f);
        }
        world.Step(1.0f / 60);
        whole.Submit(pass.lastFrame());
        auto drawn = changes.Capture();
        auto reference = whole.Capture();
        Check(drawn != nullptr && reference != nullptr && drawn->pixels() == reference->pixels());
    }
    engine::Screen::Reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PrefabData prefab;
    try {
        prefab = PrefabData::ParsePrefab(text, kSource);
        prefab.Check(Catalogue());
    } catch (const engine::SerialError&) {
        return 0;
    } catch (const engine::AssetError&) {
        return 0;
    }
    if (OnlyEngineComponents(prefab.roots().front())) {
        Draw(prefab);
    }
    return 0;
}
