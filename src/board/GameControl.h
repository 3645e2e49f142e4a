#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/ActionHistory.h"
#include "board/CardType.h"
#include "board/ShelfMove.h"
#include "board/ShelfSpan.h"
#include "board/UIGameConfig.h"
#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/SafeArea.h"
#include "engine/util/Random.h"
#include "engine/util/RandomStreams.h"
#include "panels/CommponentData.h"
#include "services/TopAdap.h"

namespace engine {
class FadeGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace stockroom {

class CommponentCoinAwardData;
class ItemControl;
class RowItem;
class ShelfControl;

// Row metrics for a screen: the height of one row and how far each row overlaps the one below.
struct RowMetrics {
    float displayLocation = 0;
    float interval = 0;
    int rows = 0;
};

// The board controller: sizes the rows to the screen, lays out a board from the level's
// configuration and owns every list the rest of the board works on. It makes the rows, shelves
// and goods and hands itself to each, so they never look for the board; a good's tap comes back
// to Pick, which runs the whole pick (the slot bar's CardState, the bar step and the match step);
// emptied shelves settle the board (LoopCheckRow) and may end the level; the props undo, shuffle
// and open the extra slot. The rules themselves live in small plans (SlotBar, SettlePlan,
// PushUpPlan) that this class applies to its rows, shelves and goods. Its member functions are
// defined by part: GameControl.cpp (lifecycle, deal and layout), GameControlPick.cpp,
// GameControlSettle.cpp and GameControlProps.cpp.
class GameControl : public engine::Behaviour {
    ENGINE_CLASS(GameControl, engine::Behaviour)
public:
    // The space the board leaves over in the safe area, in reference units: the slot bar with the
    // props below it, and the top bar with the level-progress strip above it.
    static constexpr float kBottomArea = 295;
    static constexpr float kTopArea = TopAdap::kBarHeight + TopAdap::kProgressHeight;
    // Levels from this one on refill their rows and cannot be emptied.
    static constexpr int kEndlessLevel = 5;
    // Triples of these kinds pay a reward: dollars drawn from [kCashMin, kCashMaxExclusive), or
    // one gift-card piece.
    static constexpr CardType kCashKind = CardType::card9;
    static constexpr CardType kGiftCardKind = CardType::card10;
    static constexpr int kCashMin = 10;
    static constexpr int kCashMaxExclusive = 16;
    static constexpr int kCashMultiple = 2;
    // Seconds: the glide into the bar, the match step after it, the close-up after a burst, a
    // row change, the progress bar and each leg of the shuffle's gathering.
    static constexpr float kBarGlide = 0.3f;
    static constexpr float kMatchDelay = 0.3f;
    static constexpr float kCloseUp = 0.2f;
    static constexpr float kProgressTween = 0.5f;
    static constexpr float kShuffleLeg = 0.5f;
    static constexpr float kBoardFadeIn = 0.4f;
    // Endless goods: above this of a draw from [0, 100) a good is a cash or gift-card good.
    static constexpr int kEndlessSpecialAbove = 80;
    static constexpr const char* kWinLog = "游戏胜利_进入下一关";
    static constexpr const char* kNothingToUndoToast = "Cannot be undone";
    static constexpr const char* kResultWindow = "SettlSta";
    static constexpr const char* kRewardWindow = "CoinAward";

    // The live board controller, set when it wakes and cleared when it is destroyed: the entry
    // point for the screens, the automation and the autoplayer. The board's own parts are handed
    // their board when they are made and never read it.
    static engine::Ref<GameControl> I;
    // The level a window shown now belongs to, for its analytics: the stored level plus one while
    // a board is on screen, none without one.
    static std::optional<int> LevelInPlay();

    // Templates of a row, a shelf and a good.
    engine::Ref<RowItem> rowItem;
    engine::Ref<ShelfControl> shelfControl;
    engine::Ref<ItemControl> itemControl;
    std::vector<engine::Ref<RowItem>> rowItems;  // index = row number, 0 at the bottom
    engine::Ref<engine::RectTransform> panleContainer;
    std::vector<engine::Ref<ItemControl>> GameItems;  // goods still on shelves, in order of creation
    std::vector<engine::Ref<ItemControl>> trains;     // goods in the slot bar, in bar order
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::RectTransform> box;  // child i marks slot i
    int _containerNumber = 7;
    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::GameObject> addRowIcon;
    int _level = 0;
    engine::Ref<engine::FadeGroup> _container;
    engine::Ref<engine::GameObject> mask;
    engine::Ref<engine::RectTransform> train;
    std::vector<ActionHistory> ActionHistories;

    // The level's configuration and the board's row metrics.
    const UIGameConfig& config() const { return Config; }
    // Takes a level's configuration: the level, the rows to lay out and keep, the shelves' widths.
    void ApplyConfig(const UIGameConfig& config);
    float RowHeight() const { return displayLocation; }
    float RowOverlap() const { return interval; }
    // The goods the progress bar counts as the whole board.
    float ProgressTotal() const { return _itemTotal; }
    // Ids for the next good and the next shelf of this board.
    int NextItemId() { return itemUniqueId++; }
    int NextShelfId() { return shelfUniqueId++; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void GetDisplayLocation();
    // The row metrics of a screen `width` × `height` pixels whose safe area stands `insets` (in
    // reference units) in from its edges.
    static RowMetrics ComputeRowMetrics(float width, float height, const engine::SafeInsets& insets = {});

    void Refresh();
    void Init();
    // Makes a new empty row on top of the board.
    RowItem* GenerateRow();
    // The rows the board counts, bottom up: those in rowItems, then empty rows above them that
    // nothing has needed yet and that are made only when a shelf goes up into them.
    int RowCount() const { return rowCount_; }
    void FillRow(RowItem& row);
    int GetItemIndex(int num);
    void AddShelf(RowItem& row, ShelfControl& shelf);
    void ContainerHigh(int high);
    void TrainMove();
    // Deals kinds to the goods of a fresh board; on level 1 the first three become the tutorial
    // goods and leave the list.
    void SetCardType(std::vector<engine::Ref<ItemControl>>& cardList);

    // Generation numbers 1..23 to kinds; anything else is Nil.
    static CardType GetCardType(int num);

    // Reorders in place with `random`. The partner of each position is drawn from
    // [0, count - 1), so the last position is never drawn as a partner.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list, engine::Random& random) {
        int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = random.RangeInt(0, count - 1);
            if (i != j) {
                std::swap(list[i], list[j]);
            }
        }
        return list;
    }
    // The same on the shuffle's own stream, clock-seeded unless the run has a seed.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        return Shuffle(list, engine::RandomStreams::Get(kShuffleStream));
    }

    // The random streams of the board: the layout, the dealing and the endless refills; the
    // shuffle prop; the cash amounts of rewards.
    static constexpr const char* kBoardStream = "board";
    static constexpr const char* kShuffleStream = "board.shuffle";
    static constexpr const char* kCashStream = "board.cash";

    // A new shelf from the template, under the row container until it is placed.
    ShelfControl* MakeShelf();

    // Picking. The pick of `good` from `shelf`, as a tap runs it: the good leaves the shelf for
    // the bar (CardState), the pick is remembered for the undo, and a shelf left empty leaves its
    // row and lets the board settle. Nothing happens when CanPick says no.
    void Pick(ShelfControl& shelf, ItemControl& good);
    // Whether a pick would take the good now: it is on the shelf, the shelf is on this board, and
    // the bar has a free slot.
    bool CanPick(const ShelfControl& shelf, const ItemControl& good) const;
    // Moves a good into the bar: the input mask goes on, and the bar step (sort and
    // glide) and the match step follow as one timeline.
    void CardState(ItemControl& card);
    // Whether the bar has a free slot for one more pick.
    bool BarHasRoom() const;
    // The share of goods still on the shelves, on the top bar.
    void ProgressBarState();
    // The goods on the shelves now count as the whole, and the top bar shows it.
    void ResetProgress();
    // What the reward window gets for a triple started by a pick of `picked`; none for goods
    // that pay no reward.
    static std::shared_ptr<CommponentCoinAwardData> RewardFor(CardType picked);
    // Match steps still to come for picks already made.
    int PendingMatchSteps() const { return pendingMatchSteps_; }
    // Counts the boards this controller has laid out.
    int BoardSerial() const { return boardSerial_; }

    // Settling and level end.
    // A shelf a pick has emptied leaves its row and goes out of sight; the undo may bring it back.
    void RetireShelf(ShelfControl& shelf);
    void LoopCheckRow();
    int GetActiveRowCount() const;
    bool CheckRow(int rowIndex);
    void RemoveRow(int rowIndex);
    void MoveShelfDown(int rowIndex, ShelfControl& shelf);
    void InfiniteRow();
    void Unlimited(const std::vector<engine::Ref<ItemControl>>& cardList);
    void CheckSettle();
    void Fail();
    // Endless progress: each triple takes a step that shrinks as the bar empties.
    void Pr();
    static float State(float p);
    void Test();

    // Props.
    // Undo: the last pick still in the bar goes back to its shelf. Also the revive.
    void RestoreProps();
    // Puts a shelf that emptied back into its old row, pushing up what fell into its place.
    void RestoreShelf(ShelfControl& shelf);
    // Shuffle: the goods on the shelves trade kinds when the shuffle effect ends.
    void RandomProps();
    // The extra slot, until the next board.
    void Open();
    void OnClickAddInventory();
    void ClearProps();

    // Level 1's tutorial goods of the current board.
    bool IsGuideGood(const ItemControl& good) const;

private:
    static engine::Random& BoardRandom();
    // Shows a window by its class name without waiting for it; when the window cannot be shown,
    // `ifNotShown` (may be empty) runs instead, so the board is never left waiting on it.
    static engine::Task<> ShowWindow(std::string className, PanelData data, std::function<void()> ifNotShown);
    static std::string Percent(float share);
    void BarStep();
    // The board's timeline after a change to the bar: the bar step at once, then kMatchDelay. It
    // belongs to the board, so a new board cancels it.
    engine::Sequence ScheduleBarStep();
    void MatchStep(CardType picked);
    // Every good of the bar glides to its slot.
    void GlideToSlots(float duration);
    void RandomCardType();
    void KillPickSequences();
    BoardRows Rows() const;
    ShelfControl* FindShelf(int shelfUniqueId) const;
    void ApplyMoves(const std::vector<ShelfMove>& moves);
    // Rows without shelves take no part in the frame.
    void HideEmptyRows();
    // Row `index`, made with every row below it that is not made yet.
    RowItem& RowAt(int index);
    // Destroys the retired shelves that no undo entry names any more.
    void ReleaseRetiredShelves();
    void ShowResult(bool won);

    UIGameConfig Config;
    int _n2[2] = {1, 3};  // level 1: starting columns of odd rows
    int _n[2] = {0, 4};   // level 1: starting columns of even rows
    int _row = 0;
    int _minColumn = 0;
    int _maxColumn = 0;
    int _capacity = 0;
    std::vector<engine::AssetRef<engine::Sprite>> cardSprites;
    float displayLocation = 0;
    float interval = 0;
    engine::Ref<engine::GameObject> closeInventory;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Text> progressBarText;
    float _itemTotal = 0;
    int itemUniqueId = 0;
    int shelfUniqueId = 0;
    int pendingMatchSteps_ = 0;
    // Raised at every new board, so effects started on an old board leave the new one alone.
    int boardSerial_ = 0;
    std::vector<int> guideGoods_;
    int rowCount_ = 0;
    std::vector<engine::Ref<ShelfControl>> retiredShelves_;
};

}  // namespace stockroom
