/*
 * Lays out the preview scene for level 1 over saved preferences that name level 5, checks the
 * resulting board, then opens the same preferences in a second world, as after a restart, to see
 * that 5 is still stored.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "board/BoardPreview.h"
#include "board/GameControl.h"
#include "board/RowItem.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/FadeGroup.h"

using namespace stockroom;

TEST(BoardPreview, LaysOutTheAskedLevelAndLeavesThePlayersDataAlone) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("board-preview-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        engine::World world;
        engine::PlayerPrefs::Open(dir);
        // Differs from the level asked for below, so a preview that used or overwrote the saved
        // level would show.
        engine::PlayerPrefs::SetInt("Level", 5);
        engine::AssetCatalogue::Main().SetRoot(STOCKROOM_ASSETS_DIR);
        BuildBoardPreviewScene(1);
        world.Step(1.0f / 60);
        ASSERT_TRUE(GameControl::I);
        EXPECT_EQ(GameControl::I->_level, 1);
        EXPECT_EQ(GameControl::I->rowItems.size(), 11u);
        ASSERT_TRUE(GameControl::I->_container);
        EXPECT_EQ(GameControl::I->_container->gameObject()->name(), "Board");
        EXPECT_TRUE(GameControl::I->mask && !GameControl::I->mask->activeSelf());
    }
    {
        engine::World restarted;
        engine::PlayerPrefs::Open(dir);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Level"), 5);
    }
    std::filesystem::remove_all(dir);
}
