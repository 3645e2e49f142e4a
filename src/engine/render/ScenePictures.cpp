#include "engine/render/ScenePictures.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/SceneFiles.h"
#include "engine/render/Sprite.h"
#include "engine/serial/JsonDepth.h"

namespace engine {

void ScenePictures::Prefetch(const std::string& sceneName, AssetCatalogue& catalogue) {
    // Whatever is wrong here is reported by the scene's own load.
    std::filesystem::path path;
    try {
        path = catalogue.PathOf(SceneFiles::AddressOf(sceneName));
    } catch (const AssetError&) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Any string value with a picture's extension that names a packaged file.
    auto visit = [&catalogue](auto& self, const nlohmann::json& value) -> void {
        if (value.is_string()) {
            const auto& address = value.get_ref<const std::string&>();
            std::string ext = std::filesystem::path(address).extension().string();
            try {
                if (Sprite::AcceptsExtension(ext) && catalogue.Contains(address)) {
                    catalogue.Prefetch<Sprite>(address);
                }
            } catch (const AssetError&) {
                // Not an address at all; only what the loader reads matters.
            }
        }
        if (value.is_structured()) {
            for (const auto& item : value) {
                self(self, item);
            }
        }
    };
    // The walk recurses, so it reads only what the bounded reader lets through; a deeper scene is
    // refused by its own load.
    nlohmann::json scene;
    try {
        scene = ParseJsonBounded<nlohmann::json>(text, false);
    } catch (const JsonTooDeep&) {
        return;
    }
    visit(visit, scene);
}

}  // namespace engine
