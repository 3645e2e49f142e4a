// Fuzz target for the picture prefetch of a scene file (ScenePictures::Prefetch): the text
// of "scenes/<name>.scene", walked for picture addresses whose decoding starts on worker threads
// before the scene loads. Build and run: see README.md beside this file.
//
// Input: the scene file's text, in a catalogue holding a copy of the game's pictures and three
// damaged ones (an empty file, a PNG cut short, a header 65535 pixels a side). The prefetch must
// not fail, whatever the text (too deep, not JSON, addresses leading out of the catalogue). Traps
// unless every picture it started arrives exactly as a load without a prefetch gives it: the same
// pixels, size, border and pixels per unit, or a refusal where that load is refused. An input of
// odd length instead ends with the decodes under way, which the catalogue cancels.
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/SceneFiles.h"
#include "engine/render/PixelImage.h"
#include "engine/render/ScenePictures.h"
#include "engine/render/Sprite.h"
#include "engine/util/Log.h"

#include "FuzzCheck.h"

namespace fs = std::filesystem;

namespace {

using fuzz::Check;

uint32_t Crc32(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string BigEndian(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

void Write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A catalogue directory of its own, removed when the run ends.
struct Root {
    fs::path dir;
    std::vector<std::string> pictures;  // every picture address in it

    Root() {
        std::string pattern = (fs::temp_directory_path() / "stockroom-prefetch-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        fs::copy(fs::path(STOCKROOM_ASSETS_DIR) / "ui", dir / "ui", fs::copy_options::recursive);
        const std::string signature = "\x89PNG\r\n\x1a\n";
        std::string header =
            "IHDR" + BigEndian(65535) + BigEndian(65535) + std::string("\x08\x06\x00\x00\x00", 5);
        Write(dir / "fuzz/empty.png", "");
        Write(dir / "fuzz/cut.png", signature + BigEndian(13) + header.substr(0, 9));
        Write(dir / "fuzz/huge.png", signature + BigEndian(13) + header + BigEndian(Crc32(header)));
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file() &&
                engine::Sprite::AcceptsExtension(entry.path().extension().string())) {
                pictures.push_back(entry.path().lexically_relative(dir).generic_string());
            }
        }
    }
    ~Root() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

Root& TheRoot() {
    static Root root;
    return root;
}

// A picture as a load with no prefetch gives it; null when refused.
std::shared_ptr<engine::Sprite> Reference(const std::string& address) {
    static auto* catalogue = new engine::AssetCatalogue(TheRoot().dir);
    try {
        return catalogue->LoadNow<engine::Sprite>(address);
    } catch (const engine::AssetError&) {
        return nullptr;
    }
}

bool Same(const engine::Sprite& a, const engine::Sprite& b) {
    return a.size() == b.size() && a.pixelsPerUnit() == b.pixelsPerUnit() && a.border() == b.border() &&
           a.textureRect() == b.textureRect() && a.texture()->pixels() == b.texture()->pixels();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    Root& root = TheRoot();
    Write(root.dir / engine::SceneFiles::AddressOf("Fuzz"),
          std::string_view(reinterpret_cast<const char*>(data), size));
    engine::AssetCatalogue catalogue(root.dir);
    engine::ScenePictures::Prefetch("Fuzz", catalogue);
    if (size % 2 == 1) {
        return 0;
    }
    std::vector<std::string> started;
    for (const std::string& address : root.pictures) {
        if (catalogue.Arriving<engine::Sprite>(address)) {
            started.push_back(address);
        }
    }
    catalogue.SettleArrivals();
    for (const std::string& address : started) {
        std::shared_ptr<engine::Sprite> arrived;
        try {
            arrived = catalogue.LoadNow<engine::Sprite>(address);
        } catch (const engine::AssetError&) {
        }
        std::shared_ptr<engine::Sprite> expected = Reference(address);
        Check((arrived == nullptr) == (expected == nullptr));
        Check(arrived == nullptr || Same(*arrived, *expected));
    }
    return 0;
}
