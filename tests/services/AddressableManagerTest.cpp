/*
 * Loads panels and pictures by address from a small catalogue on disk and checks both results and
 * failures. A load is only requested by the call; a world step has to pass before its task is
 * completed or faulted, so each test requests, steps and then looks. The catalogue root and the
 * kept main-menu asset are shared by the whole process, so the fixture sets them before each test
 * and puts them back after it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/util/Log.h"
#include "services/AddressableManager.h"

using stockroom::AddressableManager;

namespace {

// A catalogue rooted in a fresh directory holding two panel assets, Zhu and Cs, and one picture.
class AddressableManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's directory.
        // Tests of one process share the name, which is why the directory is emptied first.
        root = std::filesystem::temp_directory_path() / ("addressable-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "UIPrefabs");
        std::filesystem::create_directories(root / "Games101");
        for (const char* name : {"Zhu", "Cs"}) {
            std::ofstream(root / "UIPrefabs" / (std::string(name) + ".prefab"))
                << R"({"name": ")" << name << R"("})";
        }
        std::filesystem::copy_file(std::filesystem::path(STOCKROOM_ASSETS_DIR) / "Games101/tb_12.png",
                                   root / "Games101/tb_12.png");
        engine::AssetCatalogue::Main().SetRoot(root);
        // A main-menu asset left by an earlier test would make the warm-up tests see a result
        // before any load has finished.
        AddressableManager::_mainPF = nullptr;
    }
    void TearDown() override {
        AddressableManager::_mainPF = nullptr;
        // The shared catalogue gets its default root back before the directory is deleted, so it
        // is not left pointing at a place that no longer exists.
        engine::AssetCatalogue::Main().SetRoot(engine::AssetCatalogue::DefaultRoot());
        std::filesystem::remove_all(root);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60.0f);
        }
    }
    template <class T>
    static std::string FailureOf(const engine::Task<T>& task) {
        // Rethrowing is how the type behind an exception pointer is found. The task must have
        // faulted, because rethrowing a null pointer is undefined. Anything but an AssetError
        // becomes one fixed string, which a test can compare against.
        try {
            std::rethrow_exception(task.Exception());
        } catch (const engine::AssetError& e) {
            return e.what();
        } catch (...) {
            return "another kind of error";
        }
    }

    engine::World world;
    std::filesystem::path root;
};

}  // namespace

TEST_F(AddressableManagerTest, PanelAssetsByClassName) {
    auto zhu = AddressableManager::LoadPFAddressable("Zhu");
    auto cs = AddressableManager::LoadPFAddressable("Cs");
    EXPECT_FALSE(zhu.IsCompleted());  // loads complete on a later frame
    Step();
    ASSERT_TRUE(zhu.IsCompletedSuccessfully());
    EXPECT_EQ(zhu.Result()->address(), "UIPrefabs/Zhu.prefab");
    EXPECT_EQ(cs.Result()->address(), "UIPrefabs/Cs.prefab");
}

TEST_F(AddressableManagerTest, FailedLoadsFailTheirTaskNamingTheAddress) {
    auto missing = AddressableManager::LoadPFAddressable("Shop");
    auto lowerCase = AddressableManager::LoadPFAddressable("zhu");  // no case folding
    // The file exists, so this load fails because of the type asked for and not because of the
    // address.
    auto wrongType = AddressableManager::LoadData<engine::Sprite>("UIPrefabs/Zhu.prefab");
    auto escape = AddressableManager::LoadPFAddressable("../../etc/passwd");
    Step();
    // The Sprite task has a different type and cannot join this list of pointers, so it is checked
    // on its own below.
    for (const auto* task : {&missing, &lowerCase, &escape}) {
        EXPECT_TRUE(task->IsFaulted());
    }
    EXPECT_NE(FailureOf(missing).find("UIPrefabs/Shop.prefab"), std::string::npos) << FailureOf(missing);
    EXPECT_NE(FailureOf(lowerCase).find("UIPrefabs/zhu.prefab"), std::string::npos);
    EXPECT_TRUE(wrongType.IsFaulted());
    EXPECT_NE(FailureOf(wrongType).find("UIPrefabs/Zhu.prefab"), std::string::npos);
    // Only the kind of error is checked for the path that climbs out of the root, not its wording.
    EXPECT_NE(FailureOf(escape), "another kind of error");
}

TEST_F(AddressableManagerTest, LoadsAnyTypeByAddress) {
    auto picture = AddressableManager::LoadData<engine::Sprite>("Games101/tb_12.png");
    Step();
    ASSERT_TRUE(picture.IsCompletedSuccessfully());
    EXPECT_EQ(picture.Result()->size(), glm::vec2(160, 160));
}

TEST_F(AddressableManagerTest, WarmUpKeepsTheMainMenuAssetOnceLoaded) {
    AddressableManager::Init();
    AddressableManager::Init();  // two loads in flight; either result is the same asset
    EXPECT_EQ(AddressableManager::_mainPF, nullptr);
    Step();
    ASSERT_NE(AddressableManager::_mainPF, nullptr);
    EXPECT_EQ(AddressableManager::_mainPF->address(), "UIPrefabs/Zhu.prefab");
}

TEST_F(AddressableManagerTest, WarmUpFailureOnlyReachesTheLog) {
    // SetUp has written this file, so it is removed here to make the warm-up load fail.
    std::filesystem::remove(root / "UIPrefabs/Zhu.prefab");
    engine::CapturingLogSink log;
    AddressableManager::Init();
    Step();
    EXPECT_EQ(AddressableManager::_mainPF, nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("UIPrefabs/Zhu.prefab"));
}
