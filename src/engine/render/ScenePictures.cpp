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
    PrefetchFile(SceneFiles::AddressOf(sceneName), catalogue, AssetCatalogue::Arrival::Late);
}

void ScenePictures::PrefetchFile(const std::string& address, AssetCatalogue& catalogue,
                                 AssetCatalogue::Arrival arrival) {
    // Whatever is wrong here is reported by the file's own load.
    std::filesystem::path path;
    try {
        path = catalogue.PathOf(address);
    } catch (const AssetError&) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Any string value with a picture's extension that names a packaged file.
    auto visit = [&catalogue, arrival](auto& self, const nlohmann::json& value) -> void {
        if (value.is_string()) {
            const auto& named = value.get_ref<const std::string&>();
            std::string ext = std::filesystem::path(named).extension().string();
            try {
                if (Sprite::AcceptsExtension(ext) && catalogue.Contains(named)) {
                    catalogue.Prefetch<Sprite>(named, arrival);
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
    // The walk recurses, so it reads only what the bounded reader lets through; a deeper file is
    // refused by its own load.
    nlohmann::json file;
    try {
        file = ParseJsonBounded<nlohmann::json>(text, false);
    } catch (const JsonTooDeep&) {
        return;
    }
    visit(visit, file);
}

}  // namespace engine
