#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "BoardFixture.h"
#include "board/ShelfGameConfig.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/SafeArea.h"

using namespace stockroom;
using boardtest::BoardFixture;

TEST(GameControlRows, RowMetricsFollowTheScreen) {
    // The board gets the safe area's height less the top bar with its progress strip (138) and the
    // bottom area (295), in reference units.
    struct Case {
        float width, height;
        engine::SafeInsets insets;
        int rows;
        float rowHeight, overlap;
    };
    const Case cases[] = {
        {1080, 1920, {}, 7, 128.62f, 16.08f},
        {720, 1280, {}, 7, 128.62f, 16.08f},  // same shape, same rows
        {1080, 2400, {}, 9, 137.07f, 13.71f},
        // Wider than 9:16 the screen is 1333⅓ units high, so a tablet or a landscape window lays
        // out the rows of a 9:16 phone.
        {1536, 2048, {}, 7, 128.62f, 16.08f},
        {1920, 1080, {}, 7, 128.62f, 16.08f},
        // A notch and a home indicator come off the board's height.
        {1080, 2400, {0, 38.89f, 0, 66.67f}, 8, 141.01f, 15.67f},
        // Insets that leave nothing still give one row of a usable height.
        {1080, 1920, {0, 0, 0, 900}, 1, 130.0f, 65.0f},
    };
    for (const Case& c : cases) {
        RowMetrics m = GameControl::ComputeRowMetrics(c.width, c.height, c.insets);
        EXPECT_EQ(m.rows, c.rows) << c.width << "x" << c.height;
        EXPECT_NEAR(m.displayLocation, c.rowHeight, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(m.interval, c.overlap, 0.01f) << c.width << "x" << c.height;
    }
}

TEST_F(BoardFixture, DisplayLocationReadsTheScreenAndItsSafeArea) {
    Wake();
    board->GetDisplayLocation();
    EXPECT_NEAR(board->RowHeight(), 128.62f, 0.01f);
    EXPECT_NEAR(board->RowOverlap(), 16.08f, 0.01f);

    // 80 pixels at the bottom and 100 at the top, in units of 1080 / 750 pixels, come off the
    // board's height: 6 rows are left.
    engine::Screen::SetSafeArea({0, 80, 1080, 1740});
    board->GetDisplayLocation();
    EXPECT_NEAR(board->RowHeight(), (1333.333f - 433 - 180 / 1.44f) / 6, 0.01f);

    engine::Screen::Reset();
    engine::Screen::SetSize(1920, 1080);
    engine::Screen::SetSafeArea({0, 0, 1920, 10});
    board->GetDisplayLocation();
    EXPECT_TRUE(std::isfinite(board->RowHeight()));
    EXPECT_GT(board->RowHeight(), 0);
    EXPECT_GT(board->RowOverlap(), 0);
}

TEST_F(BoardFixture, LevelOneIsElevenRowsOfBricks) {
    Wake();
    Step();
    ASSERT_EQ(board->_level, 1);
    ASSERT_EQ(board->rowItems.size(), 11u);
    EXPECT_EQ(GoodsOnBoard(), 45);
    EXPECT_EQ(board->GameItems.size(), 42u);  // without the three tutorial goods

    using Span = std::pair<int, int>;  // first column, width
    const std::set<Span> even{{0, 2}, {4, 2}}, odd{{1, 2}, {3, 2}};
    for (int r = 0; r < 10; ++r) {
        RowItem& row = *board->rowItems[r];
        std::set<Span> spans;
        for (auto& shelf : row.shelves) {
            spans.insert({shelf->columnIndex, shelf->columnCount});
            EXPECT_EQ(shelf->rowIndex, r);
        }
        EXPECT_EQ(spans, r % 2 == 0 ? even : odd) << "row " << r;
    }
    RowItem& top = *board->rowItems[10];
    ASSERT_EQ(top.GetShelfCount(), 1);
    EXPECT_EQ(top.shelves[0]->columnIndex, 0);
    EXPECT_EQ(top.shelves[0]->columnCount, 5);

    // Every row is one row high and sits a row minus the overlap above the one below.
    float h = board->RowHeight();
    EXPECT_NEAR(board->rowItems[0]->transform().localPosition().y, -h * 10 * 0.5f + h * 0.5f, 1e-3f);
    for (int r = 1; r < 11; ++r) {
        EXPECT_NEAR(board->rowItems[r]->transform().rect().height, h, 1e-3f);
        EXPECT_NEAR(board->rowItems[r]->transform().localPosition().y -
                        board->rowItems[r - 1]->transform().localPosition().y,
                    h - board->RowOverlap(), 1e-3f);
        EXPECT_EQ(board->rowItems[r]->gameObject()->name(), std::to_string(r));
    }
    EXPECT_NEAR(board->panleContainer->offsetMax().y, h * 10, 1e-3f);

    // Ids are handed out in order of creation, from 0 for each board.
    std::set<int> goodIds, shelfIds;
    for (auto& row : board->rowItems) {
        for (auto& shelf : row->shelves) {
            shelfIds.insert(shelf->shelfUniqueId);
            for (auto& good : shelf->gameItems) {
                goodIds.insert(good->itemUniqueId);
            }
        }
    }
    EXPECT_EQ(*shelfIds.begin(), 0);
    EXPECT_EQ(*shelfIds.rbegin(), 20);
    EXPECT_EQ(goodIds.size(), 45u);
    EXPECT_EQ(*goodIds.rbegin(), 44);
}

TEST_F(BoardFixture, ShelvesAndGoodsTakeTheirPlaces) {
    Wake();
    Step();
    Step(20);  // past the 0.2 s glide into place
    float h = board->RowHeight();
    ShelfControl& shelf = *board->rowItems[10]->shelves[0];
    EXPECT_NEAR(shelf.transform().rect().width, 5 * 120.5f, 1e-3f);
    EXPECT_NEAR(shelf.transform().rect().height, h, 1e-3f);
    glm::vec3 p = shelf.transform().localPosition();
    EXPECT_NEAR(p.x, -320, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    for (int i = 0; i < 5; ++i) {
        ItemControl& good = *shelf.gameItems[i];
        EXPECT_EQ(good.index, i);
        EXPECT_NEAR(good.transform().localPosition().x, 5 * 120.5f * (i + 1) / 6, 1e-3f);
        EXPECT_EQ(good.gameObject()->parent(), shelf.gameObject());
    }
    ShelfControl& right = *board->rowItems[3]->GetCollideShelf(3, 1).at(0);
    EXPECT_NEAR(right.transform().localPosition().x, 3 * 120.5f - 320, 1e-3f);
}

TEST_F(BoardFixture, FirstFrameFadesTheBoardInAndSlidesTheBarIn) {
    auto* bar = engine::GameObject::Create("Train", board->gameObject());
    bar->transform().SetLocalPosition({0, -500, 0});
    board->train = &bar->transform();
    Wake();
    auto* fade = board->gameObject()->GetChild(0)->GetComponent<engine::FadeGroup>();
    Step();  // the tweens take their first step in the first frame already
    EXPECT_EQ(board->_container.Get(), fade);
    EXPECT_LT(fade->alpha(), 0.1f);
    EXPECT_LT(bar->transform().localPosition().x, -950);
    Step(23);  // 0.4 s
    EXPECT_FLOAT_EQ(fade->alpha(), 1);
    EXPECT_LT(bar->transform().localPosition().x, 0);
    Step(36);  // 1 s in all
    EXPECT_FLOAT_EQ(bar->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(bar->transform().localPosition().y, -500);
}

TEST_F(BoardFixture, ShelfDropsToTheLowestRowItCanReach) {
    WakeWithoutBoard();
    board->GetDisplayLocation();
    board->ApplyConfig({.ContainerHigh = 4});
    for (int i = 0; i < 4; ++i) {
        board->GenerateRow();
    }
    auto place = [&](int row, int column, int width) {
        ShelfControl* shelf = board->MakeShelf();
        shelf->Init(row, column, width);
        board->AddShelf(*board->rowItems[row], *shelf);
        return shelf;
    };

    // Free columns all the way down: row 0.
    ShelfControl* first = place(3, 1, 3);
    EXPECT_EQ(first->rowIndex, 0);
    EXPECT_EQ(board->rowItems[0]->GetShelfCount(), 1);
    EXPECT_EQ(board->rowItems[3]->GetShelfCount(), 0);
    EXPECT_EQ(first->gameObject()->parent(), board->rowItems[0]->gameObject());

    // Touching the first one: stops on it, in row 1.
    ShelfControl* second = place(3, 3, 2);
    EXPECT_EQ(second->rowIndex, 1);

    // Row 2 is free but row 1 is blocked at columns 3-4: the fall ends at the first blocked row.
    ShelfControl* third = place(3, 4, 2);
    EXPECT_EQ(third->rowIndex, 2);

    // Beside everything: row 0 again.
    ShelfControl* fourth = place(3, 0, 1);
    EXPECT_EQ(fourth->rowIndex, 0);
    EXPECT_EQ(board->rowItems[0]->GetShelfCount(), 2);

    // The dropped shelf glides down to its row within 0.2 s.
    float before = first->transform().localPosition().y;
    EXPECT_GT(before, 0);
    Step(13);
    EXPECT_NEAR(first->transform().localPosition().y, 0, 1e-3f);
}

TEST_F(BoardFixture, ExtraShelfMakesTheGoodsAMultipleOfThree) {
    struct Case {
        int rows, width, goods, extra;
    };
    // One shelf per row, as wide as the row, so each row holds exactly `width` goods.
    for (const Case& c : {Case{8, 5, 40, 5}, Case{41, 1, 41, 4}, Case{7, 6, 42, 0}}) {
        WakeWithoutBoard();
        board->GetDisplayLocation();
        UIGameConfig config = ShelfGameConfig::Generate(7);
        config.MaxRow = c.rows;
        config.MaxCapacity = c.width;
        config.MinColumn = config.MaxColumn = c.width;
        board->ApplyConfig(config);
        board->Init();
        int extraRows = c.extra == 0 ? 0 : 1;
        ASSERT_EQ(board->rowItems.size(), static_cast<size_t>(c.rows + extraRows)) << c.goods;
        EXPECT_EQ(board->GameItems.size(), static_cast<size_t>(c.goods + c.extra)) << c.goods;
        if (c.extra != 0) {
            RowItem& last = *board->rowItems.back();
            ASSERT_EQ(last.GetShelfCount(), 1);
            EXPECT_EQ(last.shelves[0]->columnIndex, 0);
            EXPECT_EQ(last.shelves[0]->columnCount, c.extra);
        }
    }
}

TEST_F(BoardFixture, NewBoardReplacesTheOldOne) {
    Wake();
    Step();
    std::vector<engine::Ref<RowItem>> old = board->rowItems;
    board->ActionHistories.push_back({});
    engine::PlayerPrefs::SetInt("Level", 1);
    board->Refresh();
    Step();
    for (auto& row : old) {
        EXPECT_FALSE(row) << "old rows are destroyed";
    }
    EXPECT_EQ(board->_level, 2);
    EXPECT_GE(board->rowItems.size(), 12u);
    EXPECT_EQ(board->GameItems.size() % 3, 0u);
    EXPECT_EQ(board->ProgressTotal(), static_cast<float>(board->GameItems.size()));
    EXPECT_EQ(static_cast<size_t>(GoodsOnBoard()), board->GameItems.size());
    EXPECT_TRUE(board->ActionHistories.empty());
}

TEST_F(BoardFixture, RowFindsTheShelvesInAColumnRange) {
    WakeWithoutBoard();
    board->GetDisplayLocation();
    board->ApplyConfig({.ContainerHigh = 1});
    RowItem& row = *board->GenerateRow();
    auto make = [&](int column, int width) {
        ShelfControl* s = board->MakeShelf();
        s->Init(0, column, width);
        row.Add(*s);
        return s;
    };
    ShelfControl* a = make(0, 2);
    ShelfControl* b = make(3, 3);
    struct Case {
        int index, size;
        std::vector<ShelfControl*> hits;
    };
    for (const Case& c : {Case{0, 1, {a}}, Case{1, 2, {a}}, Case{2, 1, {}}, Case{1, 3, {a, b}},
                          Case{5, 1, {b}}, Case{6, 2, {}}, Case{0, 6, {a, b}}}) {
        EXPECT_EQ(row.GetCollideShelf(c.index, c.size), c.hits) << c.index << "+" << c.size;
        EXPECT_EQ(row.CanPush(c.index, c.size), c.hits.empty()) << c.index << "+" << c.size;
    }

    // Removal goes by shelf id; a shelf of another row with an id not here changes nothing.
    ShelfControl* stranger = board->MakeShelf();
    stranger->shelfUniqueId = 99;
    row.Remove(*stranger);
    EXPECT_EQ(row.GetShelfCount(), 2);
    row.Remove(*a);
    EXPECT_EQ(row.GetShelfCount(), 1);
    EXPECT_TRUE(row.CanPush(0, 3));
}

TEST(BoardClasses, TemplatesCanNameThemAll) {
    for (const char* name : {"stockroom.GameControl", "RowItem", "ShelfControl", "ItemControl", "Gd",
                             "EnumTools", "GameContainer", "GameControls"}) {
        EXPECT_NE(engine::ClassRegistry::Find(name), nullptr) << name;
    }
}

TEST_F(BoardFixture, ShelfCountsAndTakesBackItsGoods) {
    WakeWithoutBoard();
    board->GetDisplayLocation();
    board->ApplyConfig({.ContainerHigh = 1});
    board->GenerateRow();
    ShelfControl& shelf = *board->MakeShelf();
    shelf.Init(0, 1, 3);
    board->AddShelf(*board->rowItems[0], shelf);
    EXPECT_EQ(shelf.GetActiveCount(), 3);
    shelf.gameItems[0]->isRemove = true;
    EXPECT_EQ(shelf.GetActiveCount(), 2);

    // A good taken to the bar comes back at once, to its own column, standing on the row.
    ItemControl& good = *shelf.gameItems[1];
    auto* bar = engine::GameObject::Create("Bar", board->gameObject());
    good.gameObject()->SetParent(bar, true);
    good.transform().SetLocalPosition({500, 300, 0});
    shelf.gameItems.erase(shelf.gameItems.begin() + 1);
    std::erase(board->GameItems, engine::Ref<ItemControl>(&good));
    good.isRemove = true;
    shelf.RestoreGameItem(good);
    EXPECT_FALSE(good.isRemove);
    EXPECT_EQ(good.gameObject()->parent(), shelf.gameObject());
    EXPECT_EQ(shelf.gameItems.back().Get(), &good);
    EXPECT_EQ(board->GameItems.back().Get(), &good);
    glm::vec3 p = good.transform().localPosition();
    EXPECT_NEAR(p.x, 3 * 120.5f * 2 / 4, 1e-3f);
    EXPECT_NEAR(p.y, 50 - board->RowHeight() * 0.5f + 11, 1e-3f);
}
