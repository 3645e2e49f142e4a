/*
 * Checks the row, shelf and good prefabs against what the board code reads from them. The fixture
 * instantiates each one under the templates holder and hands its component to the board, which is
 * the wiring a level is then built from. One test looks at the templates themselves. The other
 * wakes the board and follows pictures and click handlers onto the copies.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"

using namespace stockroom;
using boardtest::BoardFixture;

namespace {

// The board with the game's own templates, made from the prefabs into a holder that stays off.
class BoardPrefabsTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The root must be set before the first make call, since the addresses are looked up under
        // it. TearDown puts the default back because Main() is shared with the tests that run
        // later in this process.
        engine::AssetCatalogue::Main().SetRoot(STOCKROOM_ASSETS_DIR);
        auto make = [&](const char* address) {
            return engine::AssetCatalogue::Main().LoadNow<engine::PrefabAsset>(address)->Instantiate(
                templates);
        };
        board->rowItem = make("GamePrefabs/RowItem.prefab")->GetComponent<RowItem>();
        board->shelfControl = make("GamePrefabs/ShelfControl.prefab")->GetComponent<ShelfControl>();
        board->itemControl = make("GamePrefabs/ItemControl.prefab")->GetComponent<ItemControl>();
    }
    void TearDown() override {
        engine::AssetCatalogue::Main().SetRoot(engine::AssetCatalogue::DefaultRoot());
        BoardFixture::TearDown();
    }
};

}  // namespace

TEST_F(BoardPrefabsTest, TemplatesCarryWhatTheBoardUses) {
    ASSERT_TRUE(board->rowItem && board->shelfControl && board->itemControl);
    EXPECT_EQ(board->rowItem->thisRect.Get(), &board->rowItem->transform());

    ShelfControl& shelf = *board->shelfControl;
    EXPECT_EQ(shelf.rectTransform.Get(), &shelf.transform());
    ASSERT_TRUE(shelf.layoutGroup);
    EXPECT_FALSE(shelf.layoutGroup->enabled()) << "the goods are placed by code, not by the layout";
    EXPECT_EQ(shelf.transform().pivot(), glm::vec2(0, 0.5f));

    ItemControl& good = *board->itemControl;
    const char* children[] = {"image", "icon", "button", "skeleton"};
    // Compares by index, so a prefab with the right four children in another order fails too.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(good.gameObject()->GetChild(i)->name(), children[i]);
    }
    EXPECT_EQ(good.image->gameObject()->name(), "image");
    EXPECT_EQ(good.icon->gameObject()->name(), "icon");
    EXPECT_EQ(good.button->gameObject()->name(), "button");
    ASSERT_TRUE(good.skeleton);
    EXPECT_FALSE(good.skeleton->gameObject()->activeSelf());
    EXPECT_NE(good.skeleton->skeletonData(), nullptr);
}

TEST_F(BoardPrefabsTest, LevelOneFromThePrefabsGetsItsPicturesAndPickHandlers) {
    Wake();
    Step();
    ASSERT_EQ(GoodsOnBoard(), 45);
    // Pictures arrive some frames after they are asked for, so the goods get thirty more steps
    // before their sprites are read.
    Step(30);
    for (auto& row : board->rowItems) {
        for (auto& shelf : row->shelves) {
            for (auto& good : shelf->gameItems) {
                // Exactly one listener: with none the good could not be picked, and with two a
                // single tap would be handled twice.
                EXPECT_EQ(good->button->onClick().listenerCount(), 1u);
                ASSERT_NE(good->icon->sprite(), nullptr);
                EXPECT_EQ(good->icon->sprite()->address(), ItemControl::PictureAddress(good->cardType));
                // Templates and copies are separate objects.
                EXPECT_NE(good->gameObject()->parent(), templates);
            }
        }
    }
    // The template still has its blank picture, so the copies have set their own icons and not the
    // one they were made from.
    EXPECT_EQ(board->itemControl->icon->sprite()->address(), "GamePrefabs/blank.png");
}
