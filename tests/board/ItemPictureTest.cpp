/*
 * Checks how a good gets its picture, which arrives some frames after SetCardType asks for it. The
 * fixture wakes a board without dealing goods and hangs hand-built goods on a plain shelf object,
 * so a test controls the kind, the images and the moment of loading. Each fixture test then calls
 * SetCardType, steps frames and looks at the sprites, the good's height or the captured log.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/util/Log.h"

using namespace stockroom;
using boardtest::BoardFixture;

namespace {

class ItemPictureTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        engine::AssetCatalogue::Main().SetRoot(STOCKROOM_ASSETS_DIR);
        WakeWithoutBoard();
        board->GetDisplayLocation();
        shelf = engine::GameObject::Create("Shelf", board->gameObject());
    }

    void TearDown() override {
        // The catalogue is shared by the whole process, so the root set in SetUp has to be put
        // back for later tests.
        engine::AssetCatalogue::Main().SetRoot(engine::AssetCatalogue::DefaultRoot());
        BoardFixture::TearDown();
    }

    // A good of the board as the template makes it: 100 units square, with its two pictures.
    ItemControl* Good(CardType kind) {
        auto* o = engine::GameObject::Create("Good", shelf);
        o->transform().SetSizeDelta({100, 100});
        auto* good = o->AddComponent<ItemControl>();
        good->Init(*board, 0);
        good->image = engine::GameObject::Create("image", o)->AddComponent<engine::Image>();
        good->icon = engine::GameObject::Create("icon", o)->AddComponent<engine::Image>();
        good->transform().SetLocalPosition({40, 0, 0});
        good->cardType = kind;
        return good;
    }

    engine::GameObject* shelf = nullptr;
};

}  // namespace

// The number is the value of the kind, not the digit in its name: card2 gives 12, just as the cast
// value 99 further down asks for tb_99.png.
TEST(ItemControl, PictureAddressCarriesTheKindNumber) {
    EXPECT_EQ(ItemControl::PictureAddress(CardType::card2), "Games101/tb_12.png");
    EXPECT_EQ(ItemControl::PictureAddress(CardType::card9), "Games101/tb_19.png");
}

TEST_F(ItemPictureTest, StandsOnTheRowOnlyOnceItsPictureArrived) {
    ItemControl* good = Good(CardType::card9);
    good->SetCardType();
    EXPECT_EQ(good->image->sprite(), nullptr);
    EXPECT_FLOAT_EQ(good->transform().localPosition().y, 0);

    // The height has to stay 0 in each frame that still lacks the sprite; five frames is the
    // longest wait allowed.
    for (int frame = 0; frame < 5 && good->icon->sprite() == nullptr; ++frame) {
        EXPECT_FLOAT_EQ(good->transform().localPosition().y, 0) << "frame " << frame;
        Step();
    }
    ASSERT_NE(good->icon->sprite(), nullptr);
    EXPECT_EQ(good->image->sprite()->name(), good->icon->sprite()->name());
    // At native size: 160 pixels drawn at 1.6 pixels per unit.
    EXPECT_EQ(good->image->transform().rect().size(), glm::vec2(100, 100));
    EXPECT_EQ(good->icon->transform().rect().size(), glm::vec2(100, 100));
    glm::vec3 p = good->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 40);
    // Half the good's height, less half the row's, plus 11: in a row 140 high this would be 50 -
    // 70 + 11 = -9.
    EXPECT_NEAR(p.y, 100 * 0.5f - board->RowHeight() * 0.5f + 11, 1e-4f);
}

TEST_F(ItemPictureTest, PictureThatCannotLoadLeavesTheTemplateLook) {
    engine::CapturingLogSink log;
    ItemControl* good = Good(static_cast<CardType>(99));
    good->SetCardType();
    Step(5);
    EXPECT_EQ(good->image->sprite(), nullptr);
    EXPECT_FLOAT_EQ(good->transform().localPosition().y, 0);
    // The good has two images but one picture address, and a failed load is reported once, not
    // once per image.
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_TRUE(log.Contains("tb_99.png"));
}

TEST_F(ItemPictureTest, GoodGoneBeforeItsPictureArrivedIsLeftAlone) {
    engine::CapturingLogSink log;
    ItemControl* good = Good(CardType::Beer);
    good->SetCardType();
    // Destroyed at once, before any frame has run, so the load ends with no good left to receive
    // it.
    engine::Object::DestroyImmediate(good->gameObject());
    Step(5);
    EXPECT_EQ(log.Lines().size(), 0u);
}

// Kind 99 has no picture and would log an exception if it were requested, so an empty log shows
// that no load began.
TEST_F(ItemPictureTest, GoodWithoutAnImageLoadsNothing) {
    engine::CapturingLogSink log;
    ItemControl* good = Good(static_cast<CardType>(99));
    good->image = nullptr;
    good->SetCardType();
    Step(5);
    EXPECT_EQ(log.Lines().size(), 0u);
}
