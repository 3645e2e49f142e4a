#include "board/GameControl.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "board/Gd.h"
#include "board/GenerateRulesExpand.h"
#include "board/ItemControl.h"
#include "board/PushUpPlan.h"
#include "board/RowItem.h"
#include "board/SettlePlan.h"
#include "board/ShelfControl.h"
#include "board/ShelfGameConfig.h"
#include "board/SlotBar.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/serial/Instantiate.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "engine/util/Log.h"
#include "panels/UIFrame.h"
#include "services/CommponentCoinAwardData.h"
#include "services/CommponentSettlementIndex.h"
#include "services/DataControl.h"
#include "services/EventControl.h"
#include "services/GoldControl.h"
#include "services/RewardEffects.h"
#include "services/SoundControl.h"
#include "services/TopAdap.h"

namespace stockroom {

engine::Ref<GameControl> GameControl::I;

namespace {

constexpr const char* kGuideKey = "IsGuide";

engine::Random& BoardRandom() {
    return engine::RandomStreams::Get(GameControl::kBoardStream);
}

// Shows a window by its class name without waiting for it; when the window cannot be shown,
// `ifNotShown` (may be empty) runs instead, so the board is never left waiting on it.
engine::Task<> ShowWindow(std::string className, PanelData data, std::function<void()> ifNotShown) {
    engine::Ref<UIBase> shown;
    try {
        shown = co_await UIFrame::Show(className, std::move(data));
    } catch (const std::exception& e) {
        engine::Log::Error("cannot show the panel " + className + ": " + e.what());
    }
    if (!shown && ifNotShown) {
        ifNotShown();
    }
}

std::string Percent(float share) {
    return GoldControl::FormatF2(static_cast<double>(share) * 100) + "%";
}

}  // namespace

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

void GameControl::Awake() {
    I = this;
}

void GameControl::OnDestroy() {
    if (I.Get() == this) {
        I = nullptr;
    }
}

void GameControl::Start() {
    if (gameObject()->childCount() > 0) {
        _container = gameObject()->GetChild(0)->GetComponent<engine::FadeGroup>();
    }
    if (_container) {
        _container->SetAlpha(0);
        engine::UiTweens::Fade(*_container, 1, kBoardFadeIn);
    }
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
    if (!(a >= kMinRowArea)) {
        a = kMinRowArea;
    }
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
    displayLocation = m.displayLocation;
    interval = m.interval;
}

void GameControl::Refresh() {
    TrainMove();
    _level = DataControl::GetLevel() + 1;
    Config = ShelfGameConfig::Generate(_level);
    ContainerHigh(Config.ContainerHigh);
    _row = Config.MaxRow;
    _minColumn = Config.MinColumn;
    _maxColumn = Config.MaxColumn;
    _capacity = Config.MaxCapacity;
    _containerNumber = SlotBar::kSlots;
    if (addRowIcon && addRowIcon->childCount() > 0) {
        addRowIcon->GetChild(0)->SetActive(true);
    }
    Init();
    SetCardType(GameItems);
    _itemTotal = static_cast<float>(GameItems.size());
    ProgressBarState();
    // A player who came in from the menu is told which level this is; the number is the board's.
    if (TopAdap* top = TopAdap::Instance.Get(); top != nullptr && top->LevelText) {
        top->LevelText->SetText("Level " + std::to_string(_level));
    }
}

void GameControl::Init() {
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
    ++boardSerial_;

    for (int i = 0; i < _row; ++i) {
        FillRow(*GenerateRow());
    }
    // Kinds are dealt in triples, so top the board up to a multiple of three with one shelf
    // starting at column 0: five goods for one too many, four for two too many.
    int rest = static_cast<int>(GameItems.size() % 3);
    if (rest != 0) {
        RowItem* p = GenerateRow();
        ShelfControl* shelf = MakeShelf();
        shelf->Init(p->rowIndex, 0, 6 - rest);
        AddShelf(*p, *shelf);
    }
}

RowItem* GameControl::GenerateRow() {
    RowItem& row = RowAt(rowCount_);
    return &row;
}

RowItem& GameControl::RowAt(int index) {
    // Rows are made bottom up, so their order under the container stays the order of the rows.
    while (static_cast<int>(rowItems.size()) <= index) {
        RowItem* row = engine::Instantiate(*rowItem, panleContainer->gameObject(), true);
        row->transform().SetLocalScale({1, 1, 1});
        row->Init(static_cast<int>(rowItems.size()));
        rowItems.emplace_back(row);
    }
    rowCount_ = std::max(rowCount_, index + 1);
    return *rowItems[static_cast<size_t>(index)];
}

ShelfControl* GameControl::MakeShelf() {
    return engine::Instantiate(*shelfControl, panleContainer->gameObject(), true);
}

void GameControl::FillRow(RowItem& row) {
    row.gameObject()->SetActive(true);
    for (int attempt = 0; attempt < 100; ++attempt) {
        int start = Config.Level == 1 ? GetItemIndex(row.rowIndex) : BoardRandom().RangeInt(0, _capacity);
        int width = BoardRandom().RangeInt(_minColumn, _maxColumn);
        if (start + width <= _capacity && row.CanPush(start, width)) {
            ShelfControl* shelf = MakeShelf();
            shelf->Init(row.rowIndex, start, width);
            AddShelf(row, *shelf);
        }
    }
}

int GameControl::GetItemIndex(int num) {
    int pick = BoardRandom().RangeInt(0, 2);
    return num % 2 != 0 ? _n2[pick] : _n[pick];
}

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
    panleContainer->SetOffsetMax({offset.x, displayLocation * static_cast<float>(high)});
}

void GameControl::TrainMove() {
    glm::vec3 p = train->localPosition();
    train->SetLocalPosition({-1000, p.y, 0});
    engine::Tweens::LocalMove(*train, {0, p.y, 0}, 1.0f);
}

void GameControl::SetCardType(std::vector<engine::Ref<ItemControl>>& cardList) {
    Gd* guide = Gd::Instance.Get();
    if (_level == 1) {
        bool guideOver = DataControl::GetIsGuide();
        if (guide != nullptr) {
            if (guideOver) {
                guide->gameObject()->SetActive(false);
            } else {
                guide->image1 = cardList.size() > 0 ? cardList[0] : nullptr;
                guide->image2 = cardList.size() > 1 ? cardList[1] : nullptr;
                guide->image3 = cardList.size() > 2 ? cardList[2] : nullptr;
            }
        }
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

    Shuffle(cardList, BoardRandom());
    int count = static_cast<int>(cardList.size());
    int a = GenerateRulesExpand::GCR(count);
    int b = GenerateRulesExpand::GYR(count);
    int num = 0;
    for (int index = 0; index < count; ++index) {
        if (index < 3 * a) {
            num = 21;
        } else if (index < 3 * a + 3 * b &&
                   DataControl::GetTxCardNumber() < DataControl::kPiecesPerGiftCard) {
            num = 22;
        } else if (index % 3 == 0) {
            num = BoardRandom().RangeInt(1, Config.ElementNumber);
        }
        ItemControl& good = *cardList[static_cast<size_t>(index)];
        good.cardType = GetCardType(num);
        good.SetCardType();
    }
}

CardType GameControl::GetCardType(int num) {
    static constexpr CardType kByNumber[] = {
        CardType::Redull, CardType::Beer,   CardType::Coffee, CardType::Cola,  CardType::Dayao,
        CardType::Fanta,  CardType::Juice,  CardType::Sprite, CardType::Tea,   CardType::Coffee,
        CardType::Dayao,  CardType::Fanta,  CardType::card,   CardType::card2, CardType::card3,
        CardType::card4,  CardType::card5,  CardType::card6,  CardType::card7, CardType::card8,
        CardType::card9,  CardType::card10, CardType::card11,
    };
    if (num < 1 || num > 23) {
        return CardType::Nil;
    }
    return kByNumber[num - 1];
}

void GameControl::CardState(ItemControl& card) {
    if (mask) {
        mask->SetActive(true);
    }
    if (!DataControl::GetIsGuide() && _level == 1 && Gd::Instance) {
        Gd::Instance->NextStep();
    }
    auto onShelves = std::find_if(GameItems.begin(), GameItems.end(),
                                  [&](const engine::Ref<ItemControl>& g) { return g.Get() == &card; });
    if (onShelves != GameItems.end()) {
        GameItems.erase(onShelves);
    }
    trains.emplace_back(&card);

    CardType picked = card.cardType;
    ++pendingMatchSteps_;
    engine::Ref<GameControl> self(this);
    ScheduleBarStep().AppendCallback([self, picked] {
        if (self) {
            self->MatchStep(picked);
        }
    });
}

engine::Sequence GameControl::ScheduleBarStep() {
    engine::Ref<GameControl> self(this);
    engine::Sequence sequence = engine::Tweens::NewSequence();
    sequence
        .AppendCallback([self] {
            if (self) {
                self->BarStep();
            }
        })
        .AppendInterval(kMatchDelay)
        .SetTarget(this);
    return sequence;
}

bool GameControl::BarHasRoom() const {
    return static_cast<int>(trains.size()) < _containerNumber;
}

void GameControl::KillPickSequences() {
    engine::Tweens::Kill(this);
    pendingMatchSteps_ = 0;
}

void GameControl::BarStep() {
    SlotBar::Sort(trains, [](const engine::Ref<ItemControl>& g) { return g ? g->cardType : CardType::Nil; });
    GlideToSlots(kBarGlide);
}

void GameControl::GlideToSlots(float duration) {
    if (!container || !box || box->gameObject()->childCount() == 0) {
        return;
    }
    size_t slots = box->gameObject()->childCount();
    for (size_t i = 0; i < trains.size(); ++i) {
        ItemControl* good = trains[i].Get();
        if (good == nullptr) {
            continue;
        }
        engine::RectTransform& t = good->transform();
        t.gameObject()->SetParent(container->gameObject(), true);
        // The slot bar slides in with every new board, so the slot is aimed at in the bar's own
        // space, where it stands still; a glide still running from before gives way to this one.
        engine::RectTransform& slot = box->gameObject()->GetChild(std::min(i, slots - 1))->transform();
        glm::vec3 end = container->InverseTransformPoint(slot.position());
        engine::Tweens::Kill(&t);
        engine::Tweens::LocalMove(t, end, duration);
    }
}

void GameControl::MatchStep(CardType picked) {
    if (pendingMatchSteps_ > 0) {
        --pendingMatchSteps_;
    }
    if (pendingMatchSteps_ == 0 && mask) {
        mask->SetActive(false);
    }
    std::vector<CardType> kinds;
    kinds.reserve(trains.size());
    for (const auto& good : trains) {
        kinds.push_back(good ? good->cardType : CardType::Nil);
    }
    int start = SlotBar::FindTriple(kinds);
    if (start < 0) {
        if (!BarHasRoom()) {
            Fail();
        }
        return;
    }

    if (_level < kEndlessLevel) {
        ProgressBarState();
    } else {
        Pr();
    }
    if (SoundControl::instance) {
        SoundControl::instance->PlayEliminate();
    }
    auto first = trains.begin() + start;
    for (auto it = first; it != first + SlotBar::kRunLength; ++it) {
        ItemControl& good = **it;
        good.isRemove = true;
        good.PlayAnimation();
        auto entry =
            std::find_if(ActionHistories.begin(), ActionHistories.end(), [&](const ActionHistory& h) {
                return h.ItemControl && h.ItemControl->itemUniqueId == good.itemUniqueId;
            });
        if (entry != ActionHistories.end()) {
            ActionHistories.erase(entry);
        }
    }
    trains.erase(first, first + SlotBar::kRunLength);
    ReleaseRetiredShelves();
    DataControl::SetEliminationNumber();
    GlideToSlots(kCloseUp);

    if (auto reward = RewardFor(picked)) {
        ShowWindow(kRewardWindow, std::move(reward), nullptr).Forget();
    }
}

std::shared_ptr<CommponentCoinAwardData> GameControl::RewardFor(CardType picked) {
    auto reward = std::make_shared<CommponentCoinAwardData>();
    if (picked == kGiftCardKind) {
        reward->CurrencyType = CommponentCoinAwardData::GiftCard;
        reward->Number = 1;
        reward->Multiple = 1;
        reward->NotReceived = false;
        return reward;
    }
    if (picked == kCashKind) {
        reward->CurrencyType = CommponentCoinAwardData::Cash;
        reward->Number = engine::RandomStreams::Get(kCashStream).RangeInt(kCashMin, kCashMaxExclusive);
        reward->Multiple = kCashMultiple;
        reward->NotReceived = true;
        engine::Ref<GoldControl> gold = GoldControl::Instance;
        reward->ResultAction = [gold] {
            if (gold) {
                gold->Hide();
            }
        };
        return reward;
    }
    return nullptr;
}

void GameControl::ProgressBarState() {
    float p = _itemTotal > 0 ? static_cast<float>(GameItems.size()) / _itemTotal : 0.0f;
    TopAdap* top = TopAdap::Instance.Get();
    if (top == nullptr) {
        return;
    }
    if (top->ProgressBar) {
        engine::Tweens::Kill(top->ProgressBar.Get());
        engine::UiTweens::FillAmount(*top->ProgressBar, p, kProgressTween);
    }
    if (top->ProgressBarText) {
        top->ProgressBarText->SetText(Percent(p));
    }
}

float GameControl::State(float p) {
    if (p >= 0.8f) {
        return 0.005f;
    }
    if (p >= 0.6f) {
        return 0.001f;
    }
    if (p >= 0.2f) {
        return 0.0001f;
    }
    return 0;
}

void GameControl::Pr() {
    TopAdap* top = TopAdap::Instance.Get();
    if (top == nullptr || !top->ProgressBar) {
        return;
    }
    engine::Image& bar = *top->ProgressBar;
    engine::Tweens::Kill(&bar);
    float f = bar.fillAmount();
    bar.SetFillAmount(f - State(f));
    if (top->ProgressBarText) {
        top->ProgressBarText->SetText(Percent(bar.fillAmount()));
    }
}

int GameControl::GetActiveRowCount() const {
    return static_cast<int>(
        std::count_if(rowItems.begin(), rowItems.end(),
                      [](const engine::Ref<RowItem>& row) { return row && row->GetShelfCount() > 0; }));
}

BoardRows GameControl::Rows() const {
    BoardRows rows;
    rows.reserve(rowItems.size());
    for (const auto& row : rowItems) {
        auto& spans = rows.emplace_back();
        if (!row) {
            continue;
        }
        for (const auto& shelf : row->shelves) {
            if (shelf) {
                spans.push_back({shelf->shelfUniqueId, shelf->columnIndex, shelf->columnCount});
            }
        }
    }
    return rows;
}

ShelfControl* GameControl::FindShelf(int id) const {
    for (const auto& row : rowItems) {
        if (!row) {
            continue;
        }
        for (const auto& shelf : row->shelves) {
            if (shelf && shelf->shelfUniqueId == id) {
                return shelf.Get();
            }
        }
    }
    return nullptr;
}

void GameControl::ApplyMoves(const std::vector<ShelfMove>& moves) {
    if (moves.empty()) {
        return;
    }
    std::unordered_map<int, ShelfControl*> shelves;
    for (const auto& row : rowItems) {
        for (const auto& shelf : row->shelves) {
            if (shelf) {
                shelves[shelf->shelfUniqueId] = shelf.Get();
            }
        }
    }
    for (const ShelfMove& move : moves) {
        auto it = shelves.find(move.id);
        if (it == shelves.end()) {
            continue;
        }
        if (move.from >= 0) {
            rowItems.at(static_cast<size_t>(move.from))->Remove(*it->second);
        }
        rowItems.at(static_cast<size_t>(move.to))->Add(*it->second);
    }
}

bool GameControl::CheckRow(int rowIndex) {
    SettlePlan plan(Rows());
    bool changed = plan.CheckRow(rowIndex);
    ApplyMoves(plan.moves());
    return changed;
}

void GameControl::RemoveRow(int rowIndex) {
    SettlePlan plan(Rows());
    plan.RemoveRow(rowIndex);
    ApplyMoves(plan.moves());
}

void GameControl::MoveShelfDown(int rowIndex, ShelfControl& shelf) {
    if (rowIndex <= 0 || rowIndex >= static_cast<int>(rowItems.size())) {
        return;
    }
    rowItems[static_cast<size_t>(rowIndex)]->Remove(shelf);
    rowItems[static_cast<size_t>(rowIndex) - 1]->Add(shelf);
}

void GameControl::RetireShelf(ShelfControl& shelf) {
    if (shelf.rowIndex >= 0 && shelf.rowIndex < static_cast<int>(rowItems.size())) {
        rowItems[static_cast<size_t>(shelf.rowIndex)]->Remove(shelf);
    }
    shelf.gameObject()->SetActive(false);
    retiredShelves_.emplace_back(&shelf);
}

void GameControl::ReleaseRetiredShelves() {
    // Only the undo brings a shelf back, and only for a pick it still remembers; a shelf no pick
    // names can never come back, and an endless board empties shelves without end.
    std::erase_if(retiredShelves_, [&](const engine::Ref<ShelfControl>& shelf) {
        if (!shelf || shelf->gameObject()->activeSelf()) {
            return true;
        }
        bool remembered = std::any_of(ActionHistories.begin(), ActionHistories.end(),
                                      [&](const ActionHistory& h) { return h.ShelfControl == shelf; });
        if (remembered) {
            return false;
        }
        engine::Object::Destroy(shelf->gameObject());
        return true;
    });
}

void GameControl::LoopCheckRow() {
    SettlePlan plan(Rows());
    plan.Settle();
    ApplyMoves(plan.moves());
    InfiniteRow();
    HideEmptyRows();
    CheckSettle();
    ReleaseRetiredShelves();
}

void GameControl::HideEmptyRows() {
    for (const auto& row : rowItems) {
        if (row && row->GetShelfCount() == 0 && row->gameObject()->activeSelf()) {
            row->gameObject()->SetActive(false);
        }
    }
}

void GameControl::InfiniteRow() {
    if (_level < kEndlessLevel) {
        return;
    }
    int active = GetActiveRowCount();
    engine::Log::Info("InfiniteRow " + std::to_string(active));
    if (_row - active <= 0) {
        return;
    }
    size_t start = GameItems.size();
    engine::Log::Info("InfiniteRow rowItems.Count " + std::to_string(rowCount_) + " needAddRowCount " +
                      std::to_string(_row - active));
    for (int i = active; i < _row; ++i) {
        // Every top-up adds an empty row on top that nothing fills, so the board counts it without
        // making it; a shelf pushed up that far makes it then.
        engine::Log::Info("GenerateRow rowIndex " + std::to_string(rowCount_));
        ++rowCount_;
        FillRow(RowAt(i));
    }
    std::vector<engine::Ref<ItemControl>> added(GameItems.begin() + static_cast<std::ptrdiff_t>(start),
                                                GameItems.end());
    Unlimited(added);
}

void GameControl::Unlimited(const std::vector<engine::Ref<ItemControl>>& cardList) {
    for (const auto& good : cardList) {
        if (!good) {
            continue;
        }
        int num = BoardRandom().RangeInt(1, Config.ElementNumber);
        if (BoardRandom().RangeInt(0, 100) > kEndlessSpecialAbove) {
            num = BoardRandom().RangeInt(21, 23);
        }
        good->cardType = GetCardType(num);
        good->SetCardType();
    }
}

void GameControl::CheckSettle() {
    if (GetActiveRowCount() > 0) {
        return;
    }
    engine::Log::Info(kWinLog);
    DataControl::SetLevel();
    if (!DataControl::GetIsGuide()) {
        engine::PlayerPrefs::SetInt(kGuideKey, 1);
    }
    if (_container) {
        engine::Tweens::Kill(_container.Get());
        _container->SetAlpha(0);
    }
    Refresh();
    if (SoundControl::instance) {
        SoundControl::instance->PlayWin();
    }
    ShowResult(true);
}

void GameControl::Fail() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayFail();
    }
    if (BarHasRoom()) {
        return;
    }
    ShowResult(false);
}

void GameControl::ShowResult(bool won) {
    auto data = std::make_shared<CommponentSettlementIndex>();
    data->IsWin = won;
    engine::Ref<GameControl> self(this);
    std::function<void()> ifNotShown;
    if (won) {
        data->ResultAction = [self] {
            if (self && self->_container) {
                self->_container->SetAlpha(1);
            }
        };
        // Without the result window the next board would stay hidden.
        ifNotShown = data->ResultAction;
    } else {
        data->ResultAction = [self] {
            if (self) {
                self->Refresh();
            }
        };
        data->ResurrectionAction = [self] {
            if (self) {
                self->RestoreProps();
            }
        };
    }
    ShowWindow(kResultWindow, std::move(data), std::move(ifNotShown)).Forget();
}

void GameControl::Test() {
    if (mask) {
        mask->SetActive(false);
    }
}

void GameControl::RestoreProps() {
    if (ActionHistories.empty()) {
        UIFrame::AppendToast(kNothingToUndoToast);
        return;
    }
    ActionHistory last = ActionHistories.back();
    ActionHistories.pop_back();
    ShelfControl* shelf = last.ShelfControl.Get();
    ItemControl* good = last.ItemControl.Get();
    if (shelf == nullptr || good == nullptr) {
        UIFrame::AppendToast(kNothingToUndoToast);
        ReleaseRetiredShelves();
        return;
    }
    if (good->button) {
        good->button->SetInteractable(true);
    }
    if (RewardEffects::Instance) {
        RewardEffects::Instance->PlayCqAnimation(good->transform().position(), [] {});
    }
    UIFrame::TriggerMessage(EventControl::PropsRefresh);
    if (!shelf->gameObject()->activeSelf()) {
        RestoreShelf(*shelf);
    }
    // A glide into the bar may still be running; the good is back on its shelf at once.
    engine::Tweens::Kill(&good->transform());
    shelf->RestoreGameItem(*good);
    int id = good->itemUniqueId;
    auto inBar = std::find_if(trains.begin(), trains.end(),
                              [&](const engine::Ref<ItemControl>& g) { return g && g->itemUniqueId == id; });
    if (inBar != trains.end()) {
        trains.erase(inBar);
    }
    ReleaseRetiredShelves();
    ScheduleBarStep();
}

void GameControl::RestoreShelf(ShelfControl& shelf) {
    shelf.gameObject()->SetActive(true);
    int row = shelf.rowIndex;
    PushUpPlan plan(Rows(), {shelf.shelfUniqueId, shelf.columnIndex, shelf.columnCount}, row);
    if (plan.pushed()) {
        engine::Log::Info("向上偏移");
        shelf.rowIndex = row - 1;
        engine::Log::Info("result " + std::to_string(plan.movedCount()));
    }
    // The top row's shelves go up into a row the board may not have made yet.
    if (plan.rowsNeeded() > 0) {
        RowAt(plan.rowsNeeded() - 1);
    }
    for (const ShelfMove& move : plan.moves()) {
        if (move.from < 0) {
            rowItems.at(static_cast<size_t>(move.to))->Add(shelf);
            continue;
        }
        if (ShelfControl* other = FindShelf(move.id)) {
            rowItems.at(static_cast<size_t>(move.from))->Remove(*other);
            rowItems.at(static_cast<size_t>(move.to))->Add(*other);
        }
    }
}

void GameControl::RandomProps() {
    for (const auto& ref : GameItems) {
        ItemControl* good = ref.Get();
        if (good == nullptr || !target) {
            continue;
        }
        engine::RectTransform& t = good->transform();
        engine::Ref<ItemControl> moving(good);
        engine::Tweens::Kill(&t);
        engine::Tweens::Move(t, target->position(), kShuffleLeg).OnComplete([moving] {
            // Back to its column on its shelf, wherever the shelf has fallen to meanwhile.
            engine::GameObject* parent = moving ? moving->gameObject()->parent() : nullptr;
            ShelfControl* shelf = parent != nullptr ? parent->GetComponent<ShelfControl>() : nullptr;
            if (shelf != nullptr) {
                engine::Tweens::LocalMove(moving->transform(), shelf->RestingPosition(*moving), kShuffleLeg);
            }
        });
    }
    engine::Ref<GameControl> self(this);
    int serial = boardSerial_;
    auto deal = [self, serial] {
        if (self && self->boardSerial_ == serial) {
            self->RandomCardType();
        }
    };
    if (RewardEffects::Instance) {
        RewardEffects::Instance->PlayXpAnimation(deal);
    } else {
        deal();
    }
}

void GameControl::RandomCardType() {
    engine::Random& random = engine::RandomStreams::Get(kShuffleStream);
    Shuffle(GameItems, random);
    std::vector<CardType> kinds;
    kinds.reserve(GameItems.size());
    for (const auto& good : GameItems) {
        kinds.push_back(good ? good->cardType : CardType::Nil);
    }
    for (const auto& good : GameItems) {
        int pick = random.RangeInt(0, static_cast<int>(kinds.size()));
        CardType kind = kinds[static_cast<size_t>(pick)];
        kinds.erase(kinds.begin() + pick);
        if (good) {
            good->cardType = kind;
            good->SetCardType();
        }
    }
}

void GameControl::Open() {
    _containerNumber = SlotBar::kSlotsWithExtra;
    if (addRowIcon && addRowIcon->childCount() > 0) {
        addRowIcon->GetChild(0)->SetActive(false);
    }
}

void GameControl::OnClickAddInventory() {
    if (closeInventory) {
        closeInventory->SetActive(true);
    }
}

void GameControl::ClearProps() {
    if (container) {
        for (size_t i = 0; i < container->gameObject()->childCount(); ++i) {
            engine::Object::Destroy(container->gameObject()->GetChild(i));
        }
    }
    trains.clear();
    // Every undo entry names a good of the bar, and those are gone.
    ActionHistories.clear();
    ReleaseRetiredShelves();
}

bool GameControl::IsGuideGood(const ItemControl& good) const {
    return std::find(guideGoods_.begin(), guideGoods_.end(), good.itemUniqueId) != guideGoods_.end();
}

}  // namespace stockroom
