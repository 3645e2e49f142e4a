#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/World.h"
#include "engine/serial/ClassRegistry.h"

// Every panel asset, board template and scene the game ships, found by listing the folders so
// that a new file is checked the day it is committed.
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = STOCKROOM_ASSETS_DIR;

std::vector<std::string> Addresses(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
        if (entry.is_regular_file() && entry.path().extension() == extension) {
            out.push_back(folder + "/" + entry.path().filename().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

class CommittedAssets : public ::testing::Test {
protected:
    engine::World world;
    engine::AssetCatalogue catalogue{kAssets};
};

}  // namespace

// Loading checks every reference and address in the file and that every required reference is
// set, so a panel that forgets one fails here, with the file, the object and the field.
TEST_F(CommittedAssets, EveryPanelAssetLoadsAndItsRootCarriesTheClassOfItsName) {
    std::vector<std::string> panels = Addresses("UIPrefabs", ".prefab");
    ASSERT_FALSE(panels.empty());
    for (const std::string& address : panels) {
        std::string name = fs::path(address).stem().string();
        try {
            auto prefab = catalogue.LoadNow<engine::PrefabAsset>(address);
            const engine::ClassInfo* panel = engine::ClassRegistry::Find(name);
            if (panel == nullptr) {
                ADD_FAILURE() << address << ": no class is registered as " << name;
                continue;
            }
            EXPECT_TRUE(prefab->RootHas(panel->type())) << address << ": its root carries no " << name;
        } catch (const engine::AssetError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(CommittedAssets, EveryBoardTemplateAndSceneLoads) {
    std::vector<std::string> templates = Addresses("GamePrefabs", ".prefab");
    std::vector<std::string> scenes = Addresses("scenes", ".scene");
    ASSERT_FALSE(templates.empty());
    ASSERT_FALSE(scenes.empty());
    for (const std::string& address : templates) {
        try {
            catalogue.LoadNow<engine::PrefabAsset>(address);
        } catch (const engine::AssetError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    for (const std::string& address : scenes) {
        try {
            catalogue.LoadNow<engine::SceneAsset>(address);
        } catch (const engine::AssetError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(GameClasses, AllCarryOneQualifiedNamePrefix) {
    for (const engine::ClassInfo* c : engine::ClassRegistry::All()) {
        const std::string& name = c->qualifiedName();
        EXPECT_TRUE(name.starts_with("engine.") || name.starts_with("stockroom.")) << name;
    }
}
