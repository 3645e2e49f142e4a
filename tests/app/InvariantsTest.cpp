/*
 * Checks that the invariant checks stay silent on a sound game and name each kind of damage in
 * words. The fixture lays out a board by activating the controller and running one frame. A table
 * of faults then damages one fresh board after another, and the lines returned by
 * Invariants::Board are searched for the expected phrase. The second test does the same for the
 * coins, where the stored balance and the counter's label can disagree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Invariants.h"
#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "engine/util/RandomStreams.h"
#include "services/CoinControl.h"

using app::Invariants;
using stockroom::GameControl;
using stockroom::ItemControl;
using stockroom::ShelfControl;

namespace {

// A level-2 board laid out by the real controller, with plain templates, in a fresh store.
class InvariantsTest : public ::testing::Test {
public:
    // Also called by hand before each fault, so it sets up the store, screen, seed and objects
    // from nothing and relies on no earlier board.
    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        // A stored Level of 1 is played as level 2. Level 1 would also put three tutorial goods on
        // a shelf without listing them in GameItems.
        engine::PlayerPrefs::SetInt("Level", 1);
        engine::Screen::SetSize(1080, 1920);
        engine::RandomStreams::Seed(17);
        auto* templates = engine::GameObject::Create("Templates");
        templates->SetActive(false);
        auto* row = engine::GameObject::Create("Row", templates);
        auto* shelf = engine::GameObject::Create("Shelf", templates);
        auto* good = engine::GameObject::Create("Good", templates);
        auto* root = engine::GameObject::Create("Game");
        // Kept inactive while the fields are filled in, so that the controller wakes with its
        // templates and containers already set.
        root->SetActive(false);
        board = root->AddComponent<GameControl>();
        board->rowItem = row->AddComponent<stockroom::RowItem>();
        board->shelfControl = shelf->AddComponent<ShelfControl>();
        board->itemControl = good->AddComponent<ItemControl>();
        auto* fade = engine::GameObject::Create("Board", root);
        fade->AddComponent<engine::FadeGroup>();
        board->panleContainer = &engine::GameObject::Create("Rows", fade)->transform();
        board->train = &engine::GameObject::Create("SlotBar", root)->transform();
        board->mask = engine::GameObject::Create("Mask", root);
        root->SetActive(true);
        // The rows are laid out in the first frame, not on activation, so without this step
        // rowItems would still be empty.
        world.Step(1.0f / 60.0f);
    }

    // The first good of the first shelf of row `row`, taken off the board by hand into the bar.
    ItemControl& IntoBar(size_t row, stockroom::CardType kind) {
        // Needs a row that exists, which at() checks, and a shelf with at least one good, which
        // front() does not check. Only the lists change: the good's object keeps its parent.
        ShelfControl& shelf = *board->rowItems.at(row)->shelves.at(0);
        ItemControl& good = *shelf.gameItems.front();
        shelf.gameItems.erase(shelf.gameItems.begin());
        // Left in GameItems, the good would be listed but on no shelf, which is a different fault
        // from the one the caller wants.
        std::erase(board->GameItems, engine::Ref<ItemControl>(&good));
        // Overwrites whatever kind the layout dealt, so that a fault can choose the kinds in the
        // bar.
        good.cardType = kind;
        board->trains.emplace_back(&good);
        return good;
    }

    engine::World world;
    GameControl* board = nullptr;
};

struct Fault {
    // The name labels a failure, corrupt damages the fixture's board, and expected is a part of
    // the line that must be reported, not the whole line.
    const char* name;
    std::function<void(InvariantsTest&)> corrupt;
    const char* expected;
};

}  // namespace

TEST_F(InvariantsTest, AFreshBoardHoldsAndEachCorruptionIsNamed) {
    ASSERT_FALSE(board->rowItems.empty());
    // Were a fresh board to report anything, a phrase found after a corruption would prove
    // nothing.
    EXPECT_EQ(Invariants::Board(*board), std::vector<std::string>{});
    EXPECT_EQ(Invariants::Economy(), std::vector<std::string>{});

    using stockroom::CardType;
    const Fault faults[] = {
        {"a good both on its shelf and in the bar",
         [](InvariantsTest& t) { t.board->trains.push_back(t.board->rowItems[0]->shelves[0]->gameItems[0]); },
         "is both in the slot bar and on a shelf"},
        {"a bar out of kind order",
         [](InvariantsTest& t) {
             // Tea placed ahead of Beer breaks the kind order. Each comes from a row of its own,
             // so neither depends on how many goods the other's shelf holds.
             t.IntoBar(0, CardType::Tea);
             t.IntoBar(1, CardType::Beer);
         },
         "not sorted by kind"},
        {"a triple left in the bar after its match steps",
         [](InvariantsTest& t) {
             for (size_t row : {0, 1, 2}) {
                 t.IntoBar(row, CardType::Cola);
             }
         },
         "holds 3 goods of kind"},
        {"the mask on with no match step due", [](InvariantsTest& t) { t.board->mask->SetActive(true); },
         "input mask is on"},
        {"a shelf good missing from GameItems", [](InvariantsTest& t) { t.board->GameItems.pop_back(); },
         "on a shelf but not in GameItems"},
        {"a listed good on no shelf",
         [](InvariantsTest& t) {
             // Taken from the shelf only; GameItems still lists the good.
             auto& goods = t.board->rowItems[0]->shelves[0]->gameItems;
             goods.erase(goods.begin());
         },
         "in GameItems but on no shelf"},
        {"a shelf calling itself another row",
         [](InvariantsTest& t) { t.board->rowItems[1]->shelves[0]->rowIndex = 0; }, "but calls it row 0"},
        {"an empty shelf left in its row",
         [](InvariantsTest& t) {
             ShelfControl& shelf = *t.board->rowItems[0]->shelves[0];
             // The goods leave GameItems before the shelf is cleared, because the loop reads them
             // from the shelf. What remains is an empty shelf without stray goods.
             for (auto& good : shelf.gameItems) {
                 std::erase(t.board->GameItems, good);
             }
             shelf.gameItems.clear();
         },
         "holds no good"},
        {"two shelves on one column",
         [](InvariantsTest& t) {
             auto& shelves = t.board->rowItems[0]->shelves;
             // Adds the same shelf a second time rather than a new one, hence the message about a
             // double listing.
             shelves.push_back(shelves[0]);
         },
         "is listed twice among the rows"},
        {"a shelf past the board's edge",
         [](InvariantsTest& t) { t.board->rowItems[0]->shelves[0]->columnIndex = 5; }, "off the board"},
        {"a good lost in the bar's container",
         [](InvariantsTest& t) {
             t.board->container = &engine::GameObject::Create("Container")->transform();
             ItemControl& good = t.IntoBar(0, CardType::Tea);
             good.gameObject()->SetParent(t.board->container->gameObject());
             // IntoBar has already taken the good off its shelf and out of GameItems, so clearing
             // the bar's list leaves its place under the container as the only trace.
             t.board->trains.clear();
         },
         "sits in the slot bar's container but in no list"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        // Every fault starts from a new board, so damage does not add up. The old scene is cleared
        // first because the world itself is a member and lives through the whole test.
        TearDown();
        world.ClearScene();
        SetUp();
        f.corrupt(*this);
        std::vector<std::string> found = Invariants::Board(*board);
        // One corruption may break several rules at once, so a single matching line is enough; the
        // others are allowed.
        bool named = std::any_of(found.begin(), found.end(), [&](const std::string& line) {
            return line.find(f.expected) != std::string::npos;
        });
        EXPECT_TRUE(named) << ::testing::PrintToString(found);
    }
}

TEST_F(InvariantsTest, ANegativeBalanceAndACounterThatDisagreesWithTheStore) {
    engine::PlayerPrefs::SetInt("Coins", -5);
    EXPECT_EQ(Invariants::Economy(), std::vector<std::string>{"the stored coins are -5"});

    engine::PlayerPrefs::SetInt("Coins", 40);
    auto* counter = engine::GameObject::Create("CoinCounter");
    auto* coins = counter->AddComponent<stockroom::CoinControl>();
    coins->coinText = counter->AddComponent<engine::Text>();
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(Invariants::Counters(), std::vector<std::string>{});

    // While the count runs the label may lag; once it ends it shows the store.
    coins->Ref(1500);
    world.Step(0.1f);
    EXPECT_EQ(Invariants::Counters(), std::vector<std::string>{});
    // Together with the step above this makes 1.1 seconds, by which time the count has ended.
    for (int i = 0; i < 10; ++i) {
        world.Step(0.1f);
    }
    // The 40 in the store plus the 1500 added make 1540, shown with a thousands separator.
    EXPECT_EQ(coins->coinText->text(), "1,540");
    EXPECT_EQ(Invariants::Counters(), std::vector<std::string>{});

    // No count is running now, so a label that differs from the store has no excuse.
    coins->coinText->SetText("1,500");
    ASSERT_EQ(Invariants::Counters().size(), 1u);
    EXPECT_EQ(Invariants::Counters()[0], "the coin counter shows \"1,500\" but the store holds 1540");
}
