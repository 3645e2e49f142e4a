// Fuzz target for the prefab and scene reader (docs/assets.md): the text of a ".prefab" or
// ".scene" file as the catalogue loads it, checked against the game's own component classes and
// the committed assets. Build and run: see README.md beside this file.
//
// Input: the file's text, read both as a prefab and as a scene. A refused text must throw
// SerialError (or AssetError, for an asset it names) and nothing else. What is read and checked
// is then built below a switched-off holder (so nothing wakes), which must not fail; what was
// built is written back, and that text must read, check and build again into the same text.
// A prefab made only of engine components (pictures, texts, buttons, layouts, skeletons, ...) is
// then also built awake under a canvas, run for a few frames and drawn, for the sanitizers to
// judge; game components need the game around them, so those stay asleep.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetError.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/PrefabBuilder.h"
#include "engine/serial/PrefabData.h"
#include "engine/serial/PrefabWriter.h"
#include "engine/serial/SerialError.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RenderPass.h"
#include "engine/util/Log.h"

#include "FuzzCheck.h"
#include "PrefabFuzzing.h"

using engine::GameObject;
using engine::Json;
using engine::PrefabBuilder;
using engine::PrefabData;

namespace {

using fuzz::Catalogue;
using fuzz::Check;
using fuzz::OnlyEngineComponents;

constexpr const char* kSource = "UIPrefabs/Fuzz.prefab";

// Euler angles go through a quaternion on the way, so written numbers may differ in the last bits.
bool Same(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return x == y || std::fabs(x - y) <= 1e-3 + 1e-4 * std::fmax(std::fabs(x), std::fabs(y));
    }
    if (a.type() != b.type() || a.size() != b.size()) {
        return false;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key()) || !Same(it.value(), b[it.key()])) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i) {
            if (!Same(a[i], b[i])) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

// Reads and checks; false when refused the way a damaged file is refused.
bool ReadAndCheck(std::string_view text, bool scene, PrefabData& out) {
    try {
        out = scene ? PrefabData::ParseScene(text, kSource) : PrefabData::ParsePrefab(text, kSource);
        out.Check(Catalogue());
        return true;
    } catch (const engine::SerialError& e) {
        Check(std::string_view(e.what()).starts_with(kSource));
    } catch (const engine::AssetError&) {
    }
    return false;
}

// Builds what was checked below `holder` and writes it back. A build of checked data cannot fail.
Json BuildAndWrite(PrefabData& data, GameObject& holder) {
    try {
        if (!data.isScene()) {
            PrefabBuilder::Options options;
            options.parent = &holder;
            GameObject* root = PrefabBuilder::BuildPrefab(data, Catalogue(), options);
            Check(root != nullptr && root->parent() == &holder);
            return engine::PrefabWriter::WritePrefab(*root, engine::TreeWriteContext::Outside::Refuse);
        }
        // Scene roots join the world itself; switched off, they wake nothing either.
        for (auto& root : data.roots()) {
            root.active = false;
        }
        std::vector<GameObject*> roots = PrefabBuilder::BuildScene(data, Catalogue());
        Check(roots.size() == data.roots().size());
        return engine::PrefabWriter::WriteScene(std::vector<const GameObject*>(roots.begin(), roots.end()));
    } catch (const std::exception& e) {
        engine::Log::SetStderrEnabled(true);
        engine::Log::Error(std::string("a checked file failed to build or write: ") + e.what());
        __builtin_trap();
    }
}

void Wake(const PrefabData& data) {
    engine::Screen::SetSize(360, 640);
    engine::World world;
    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>()->SetWorldCamera(camera);
    engine::NullRenderBackend backend;
    engine::RenderPass pass(world, backend);
    PrefabBuilder::Options options;
    options.parent = canvas;
    try {
        PrefabBuilder::BuildPrefab(data, Catalogue(), options);
    } catch (const std::exception&) {
        __builtin_trap();
    }
    for (int frame = 0; frame < 3; ++frame) {
        world.Step(1.0f / 60);
    }
    engine::Screen::Reset();
}

void RoundTrip(std::string_view text, bool scene) {
    PrefabData data;
    if (!ReadAndCheck(text, scene, data)) {
        return;
    }
    engine::World world;
    GameObject* holder = GameObject::Create("Holder");
    holder->SetActive(false);
    const Json written = BuildAndWrite(data, *holder);

    PrefabData again;
    const std::string rewritten = written.dump();
    Check(ReadAndCheck(rewritten, scene, again));
    Check(Same(BuildAndWrite(again, *holder), written));
    if (!scene && OnlyEngineComponents(data.roots().front())) {
        Wake(data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RoundTrip(text, false);
    RoundTrip(text, true);
    return 0;
}
