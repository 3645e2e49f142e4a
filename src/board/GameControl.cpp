/*
 * Sets up a board and deals its goods. Start measures the row height and then calls Refresh, which
 * takes the level's config, has Init clear the old board and place random shelves, and last gives
 * the goods their kinds. Layout and kinds draw from the same random stream, and GameItems carries
 * the goods from the one stage to the other, so the order of these steps matters.
 */
#include "board/GameControl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/Gd.h"
#include "board/GenerateRulesExpand.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "board/ShelfGameConfig.h"
#include "board/SlotBar.h"
#include "engine/assets/Instantiate.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "services/DataControl.h"
#include "services/TopAdap.h"

// The board controller's lifecycle, the deal and the layout. Its other parts have files of their
// own: GameControlPick.cpp (the pick, the bar and the match), GameControlSettle.cpp (settling,
// endless rows and the level's end) and GameControlProps.cpp (undo, shuffle, the extra slot).

namespace stockroom {

engine::Ref<GameControl> GameControl::I;

ENGINE_REGISTER_CLASS(GameControl, "stockroom.GameControl") {
    c.Field("rowItem", &GameControl::rowItem, engine::Required);
    c.Field("shelfControl", &GameControl::shelfControl, engine::Required);
    c.Field("itemControl", &GameControl::itemControl, engine::Required);
    c.Field("panleContainer", &GameControl::panleContainer, engine::Required);
    c.Field("container", &GameControl::container);
    c.Field("box", &GameControl::box);
    c.Field("_containerNumber", &GameControl::_containerNumber);
    c.Field("cardSprites", &GameControl::cardSprites);
    c.Field("target", &GameControl::target);
    c.Field("addRowIcon", &GameControl::addRowIcon);
    c.Field("closeInventory", &GameControl::closeInventory);
    c.Field("mask", &GameControl::mask, engine::Required);
    c.Field("train", &GameControl::train, engine::Required);
    c.Field("progressBar", &GameControl::progressBar);
    c.Field("progressBarText", &GameControl::progressBarText);
    // The board's state, readable by name (automation, tools); a template carries only defaults.
    c.Field("rowItems", &GameControl::rowItems);
    c.Field("GameItems", &GameControl::GameItems);
    c.Field("trains", &GameControl::trains);
    c.Field("_row", &GameControl::_row);
    c.Field("_minColumn", &GameControl::_minColumn);
    c.Field("_maxColumn", &GameControl::_maxColumn);
    c.Field("_capacity", &GameControl::_capacity);
    c.Field("_level", &GameControl::_level);
    c.Field("displayLocation", &GameControl::displayLocation);
    c.Field("interval", &GameControl::interval);
    c.Field("_itemTotal", &GameControl::_itemTotal);
    c.Field("itemUniqueId", &GameControl::itemUniqueId);
    c.Field("shelfUniqueId", &GameControl::shelfUniqueId);
    // For scenes that wire a button to the board.
    c.Method("Test", &GameControl::Test);
    c.Method("OnClickAddInventory", &GameControl::OnClickAddInventory);
    c.Method("ClearProps", &GameControl::ClearProps);
}

std::optional<int> GameControl::LevelInPlay() {
    if (!I) {
        return std::nullopt;
    }
    // The stored level counts from zero: a stored 4 is level 5.
    return DataControl::GetLevel() + 1;
}

void GameControl::Awake() {
    I = this;
}

void GameControl::OnDestroy() {
    if (I.Get() == this) {
        I = nullptr;
    }
}

void GameControl::Start() {
    // The first child is taken as the board's fading container; if it has no FadeGroup the board
    // simply appears without a fade.
    if (gameObject()->childCount() > 0) {
        _container = gameObject()->GetChild(0)->GetComponent<engine::FadeGroup>();
    }
    if (_container) {
        _container->SetAlpha(0);
        engine::UiTweens::Fade(*_container, 1, kBoardFadeIn);
    }
    // Must come before Refresh, whose ContainerHigh multiplies by displayLocation.
    GetDisplayLocation();
    Refresh();
}

RowMetrics GameControl::ComputeRowMetrics(float width, float height, const engine::SafeInsets& insets) {
    // The board gets what the safe area keeps after the top bar with its progress strip (138) and
    // the slot bar with the props (295). A screen wider than it is tall leaves nothing, so never plan for
    // less than one row of the smallest height the rows take.
    constexpr float kMinRowArea = 130;
    float a = engine::Canvas::ReferenceSizeOf(width, height).y - insets.top - insets.bottom - kTopArea -
              kBottomArea;
    // Written as a negated comparison so that a NaN height also falls back to the minimum.
    if (!(a >= kMinRowArea)) {
        a = kMinRowArea;
    }
    // Aims at rows of 140, then corrects the count. For a = 270, 270 / 140 gives 1 row, but fewest
    // is ceil(1.8) = 2, so there are 2 rows of 135 and the interval is 135 / 3 = 45.
    auto n = static_cast<int>(std::floor(a / 140));
    auto fewest = static_cast<int>(std::ceil(a / 150));
    auto most = static_cast<int>(std::floor(a / 130));
    if (n < fewest) {
        n = fewest;
    } else if (n > most) {
        n = most;
    }
    RowMetrics m;
    m.rows = n;
    m.displayLocation = a / static_cast<float>(n);
    m.interval = m.displayLocation / static_cast<float>(n + 1);
    return m;
}

void GameControl::GetDisplayLocation() {
    RowMetrics m =
        ComputeRowMetrics(static_cast<float>(engine::Screen::width()),
                          static_cast<float>(engine::Screen::height()), engine::SafeArea::Insets());
    // Only the two spacings are kept; the number of rows dealt is _row, from the level's config.
    displayLocation = m.displayLocation;
    interval = m.interval;
}

void GameControl::Refresh() {
    TrainMove();
    ApplyConfig(ShelfGameConfig::Generate(DataControl::GetLevel() + 1));
    ContainerHigh(Config.ContainerHigh);
    _containerNumber = SlotBar::kSlots;
    if (addRowIcon && addRowIcon->childCount() > 0) {
        addRowIcon->GetChild(0)->SetActive(true);
    }
    Init();
    SetCardType(GameItems);
    ResetProgress();
    // A player who came in from the menu is told which level this is; the number is the board's.
    if (TopAdap* top = TopAdap::Instance.Get(); top != nullptr && top->LevelText) {
        top->LevelText->SetText("Level " + std::to_string(_level));
    }
}

void GameControl::ApplyConfig(const UIGameConfig& config) {
    Config = config;
    _level = config.Level;
    _row = config.MaxRow;
    _minColumn = config.MinColumn;
    _maxColumn = config.MaxColumn;
    _capacity = config.MaxCapacity;
}

void GameControl::Init() {
    // Destroys the old objects before the lists are cleared, since the lists are how they are
    // found. Entries whose object is already gone are skipped.
    for (auto& row : rowItems) {
        if (row) {
            engine::Object::Destroy(row->gameObject());
        }
    }
    for (auto& good : trains) {
        if (good) {
            engine::Object::Destroy(good->gameObject());
        }
    }
    trains.clear();
    rowItems.clear();
    rowCount_ = 0;
    retiredShelves_.clear();
    GameItems.clear();
    mask->SetActive(false);
    itemUniqueId = 0;
    shelfUniqueId = 0;
    ActionHistories.clear();
    // A pick of the old board whose steps are still to come has nothing left to act on.
    KillPickSequences();
    guideGoods_.clear();
    // Changes with every deal, so a serial remembered from an earlier board no longer matches.
    ++boardSerial_;

    for (int i = 0; i < _row; ++i) {
        FillRow(*GenerateRow());
    }
    // Kinds are dealt in triples, so top the board up to a multiple of three with one shelf
    // starting at column 0: five goods for one too many, four for two too many.
    int rest = static_cast<int>(GameItems.size() % 3);
    // With 40 goods the rest is 1 and the shelf is 5 wide, making 45; with 41 the rest is 2 and a
    // width of 4 also makes 45.
    if (rest != 0) {
        RowItem* p = GenerateRow();
        ShelfControl* shelf = MakeShelf();
        shelf->Init(p->rowIndex, 0, 6 - rest);
        AddShelf(*p, *shelf);
    }
}

RowItem* GameControl::GenerateRow() {
    // Asking for the index just past the last row makes RowAt add that row and raise rowCount_.
    RowItem& row = RowAt(rowCount_);
    return &row;
}

RowItem& GameControl::RowAt(int index) {
    // Rows are made bottom up, so their order under the container stays the order of the rows.
    while (static_cast<int>(rowItems.size()) <= index) {
        RowItem* row = engine::Instantiate(*rowItem, panleContainer->gameObject(), true);
        row->transform().SetLocalScale({1, 1, 1});
        row->Init(*this, static_cast<int>(rowItems.size()));
        rowItems.emplace_back(row);
    }
    rowCount_ = std::max(rowCount_, index + 1);
    // The reference is to the row object, not to the list's element, so it stays good when
    // rowItems grows.
    return *rowItems[static_cast<size_t>(index)];
}

// The shelf comes back knowing only its board. Callers must Init it with row, column and width
// before AddShelf, which reads its columns.
ShelfControl* GameControl::MakeShelf() {
    ShelfControl* shelf = engine::Instantiate(*shelfControl, panleContainer->gameObject(), true);
    shelf->SetBoard(*this);
    return shelf;
}

void GameControl::FillRow(RowItem& row) {
    row.gameObject()->SetActive(true);
    // Does not stop at the first success: all 100 attempts run, each adding a shelf if it fits, so
    // a row may hold several shelves and still have gaps.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int start = Config.Level == 1 ? GetItemIndex(row.rowIndex) : BoardRandom().RangeInt(0, _capacity);
        int width = BoardRandom().RangeInt(_minColumn, _maxColumn);
        // With a capacity of 6, a start of 4 and a width of 3 end at 7 and are dropped. A dropped
        // attempt has still used its random draws.
        if (start + width <= _capacity && row.CanPush(start, width)) {
            ShelfControl* shelf = MakeShelf();
            shelf->Init(row.rowIndex, start, width);
            AddShelf(row, *shelf);
        }
    }
}

int GameControl::GetItemIndex(int num) {
    int pick = BoardRandom().RangeInt(0, 2);
    // Odd rows choose from _n2 and even ones, row 0 included, from _n.
    return num % 2 != 0 ? _n2[pick] : _n[pick];
}

// Lets a new shelf sink to the lowest row it can reach through rows that are free at its columns.
// A shelf made for row 4, with rows 3 and 2 free and row 1 blocked, lands in row 2 even if row 0
// has space. If the row just below is blocked or gone, it stays in its own.
void GameControl::AddShelf(RowItem& row, ShelfControl& shelf) {
    RowItem* lowest = nullptr;
    for (int i = row.rowIndex - 1; i >= 0; --i) {
        RowItem* below = rowItems.at(static_cast<size_t>(i)).Get();
        if (below == nullptr || !below->CanPush(shelf.columnIndex, shelf.columnCount)) {
            break;
        }
        lowest = below;
    }
    (lowest != nullptr ? *lowest : row).Add(shelf);
}

void GameControl::ContainerHigh(int high) {
    glm::vec2 offset = panleContainer->offsetMax();
    // Moves only the top edge: 10 rows at a displayLocation of 140 put it at 1400, and x stays as
    // it was.
    panleContainer->SetOffsetMax({offset.x, displayLocation * static_cast<float>(high)});
}

void GameControl::TrainMove() {
    glm::vec3 p = train->localPosition();
    // The height was read first, so the bar slides in from the left at its own y.
    train->SetLocalPosition({-1000, p.y, 0});
    engine::Tweens::LocalMove(*train, {0, p.y, 0}, 1.0f);
}

// Works on the caller's list in place. Refresh passes GameItems itself, so the shuffle reorders
// the board's own list and the three guide goods of level 1 leave it.
void GameControl::SetCardType(std::vector<engine::Ref<ItemControl>>& cardList) {
    Gd* guide = Gd::Instance.Get();
    if (_level == 1) {
        bool guideOver = DataControl::GetIsGuide();
        if (guide != nullptr) {
            if (guideOver) {
                guide->gameObject()->SetActive(false);
            } else {
                // Taken before the loop below erases these same three goods from the list.
                guide->image1 = cardList.size() > 0 ? cardList[0] : nullptr;
                guide->image2 = cardList.size() > 1 ? cardList[1] : nullptr;
                guide->image3 = cardList.size() > 2 ? cardList[2] : nullptr;
            }
        }
        // Runs on level 1 even when the guide is over. Removing a full triple keeps the remaining
        // count a multiple of three.
        for (int k = 0; k < 3 && !cardList.empty(); ++k) {
            ItemControl& good = *cardList.front();
            guideGoods_.push_back(good.itemUniqueId);
            good.cardType = CardType::Coffee;
            good.SetCardType();
            cardList.erase(cardList.begin());
        }
        if (!guideOver && guide != nullptr) {
            guide->gameObject()->SetActive(true);
            guide->Init();
        }
    } else if (guide != nullptr) {
        guide->gameObject()->SetActive(false);
    }

    // The goods are shuffled, not the kinds: kinds are then dealt to consecutive triples, which
    // the shuffle has scattered over the board.
    Shuffle(cardList, BoardRandom());
    int count = static_cast<int>(cardList.size());
    int a = GenerateRulesExpand::GCR(count);
    int b = GenerateRulesExpand::GYR(count);
    int num = 0;
    for (int index = 0; index < count; ++index) {
        // a and b count triples. With a = 2 and b = 1, indexes 0 to 5 get number 21, 6 to 8 get
        // 22, and ordinary kinds start at 9.
        if (index < 3 * a) {
            num = 21;
        } else if (index < 3 * a + 3 * b &&
                   DataControl::GetTxCardNumber() < DataControl::kPiecesPerGiftCard) {
            // Once the card number reaches the limit, these triples get ordinary kinds instead. 3
            // * a is a multiple of three, so the first of them draws afresh and does not keep 21.
            num = 22;
        } else if (index % 3 == 0) {
            // Drawn only at the first good of a triple; num carries over to the next two.
            num = BoardRandom().RangeInt(1, Config.ElementNumber);
        }
        ItemControl& good = *cardList[static_cast<size_t>(index)];
        good.cardType = GetCardType(num);
        good.SetCardType();
    }
}

CardType GameControl::GetCardType(int num) {
    // A number is a position here, not the enum's value: 1 is Redull, whose value is 2, and 21 is
    // card9. Coffee, Dayao and Fanta stand twice, at 3 and 10, 5 and 11, 6 and 12.
    static constexpr CardType kByNumber[] = {
        CardType::Redull, CardType::Beer,   CardType::Coffee, CardType::Cola,  CardType::Dayao,
        CardType::Fanta,  CardType::Juice,  CardType::Sprite, CardType::Tea,   CardType::Coffee,
        CardType::Dayao,  CardType::Fanta,  CardType::card,   CardType::card2, CardType::card3,
        CardType::card4,  CardType::card5,  CardType::card6,  CardType::card7, CardType::card8,
        CardType::card9,  CardType::card10, CardType::card11,
    };
    // 23 is the table's length; the two must change together, or the lookup runs past the end or
    // misses new entries.
    if (num < 1 || num > 23) {
        return CardType::Nil;
    }
    return kByNumber[num - 1];
}

engine::Random& GameControl::BoardRandom() {
    // Shelves, the shuffle and the kinds all draw from this stream, so adding or dropping one draw
    // shifts those that follow.
    return engine::RandomStreams::Get(kBoardStream);
}

}  // namespace stockroom
