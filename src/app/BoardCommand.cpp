/*
 * Describes the board in play as one JSON object. Answer walks the shelves, then the bar, then the
 * goods already taken off, and files an entry for each under its id, while the rows and the bar
 * carry bare ids that point into that list. Good writes one entry and asks TapReaches whether a
 * press would land, so the canvases have to be updated before the first entry is made.
 */
#include "app/BoardCommand.h"

#include <algorithm>
#include <map>
#include <optional>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/Text.h"
#include "services/TopAdap.h"

namespace app {
namespace {

using nlohmann::ordered_json;
using stockroom::GameControl;
using stockroom::ItemControl;
using stockroom::ShelfControl;

// Whether a press at the centre of the good's button reaches that button, as a finger's would.
bool TapReaches(const engine::World& world, const ItemControl& good) {
    if (!good.button || !good.button->IsInteractable()) {
        return false;
    }
    const engine::GameObject& target = *good.button->gameObject();
    // Without a point on the screen there is nothing to press, so the good counts as out of reach.
    std::optional<glm::vec2> point = engine::Canvas::ScreenPointOf(target);
    if (!point) {
        return false;
    }
    std::optional<engine::RaycastHit> hit = engine::Raycaster::Raycast(world, *point);
    // The ray may strike a child of the button, so the owning button is looked up from the hit
    // object. Anything lying over the good leads to another button or to none, and the answer is
    // false.
    return hit && hit->gameObject != nullptr &&
           hit->gameObject->GetComponentInParent<engine::Button>() == good.button.Get();
}

// The path names the button's object where there is one, since that is what a tap must hit. Goods
// in the bar or removed come with a null shelf, which makes them not pickable and spares the
// raycast.
ordered_json Good(const engine::World& world, const GameControl& board, const ItemControl& good,
                  const char* state, const ShelfControl* shelf) {
    const engine::GameObject& target = good.button ? *good.button->gameObject() : *good.gameObject();
    bool pickable = shelf != nullptr && shelf->CanPick(good) && TapReaches(world, good);
    return {{"id", good.itemUniqueId}, {"kind", static_cast<int>(good.cardType)},
            {"path", target.Path()},   {"state", state},
            {"pickable", pickable},    {"guide", board.IsGuideGood(good)}};
}

}  // namespace

ordered_json BoardCommand::Answer(engine::World& world) {
    GameControl* board = GameControl::I.Get();
    if (board == nullptr) {
        return {{"ok", true}, {"board", nullptr}};
    }
    engine::Canvas::UpdateCanvases(world);

    std::map<int, ordered_json> goods;
    ordered_json rows = ordered_json::array();
    // One past the last row that holds a shelf. Shelf counts of 2, 0, 1, 0 give 3: the empty row
    // in the middle keeps its place, so an index in the answer is still the board's row index, and
    // the empty tail is dropped.
    size_t usedRows = 0;
    for (size_t r = 0; r < board->rowItems.size(); ++r) {
        if (board->rowItems[r] && board->rowItems[r]->GetShelfCount() > 0) {
            usedRows = r + 1;
        }
    }
    for (size_t r = 0; r < usedRows; ++r) {
        ordered_json row = ordered_json::array();
        for (const auto& shelf : board->rowItems[r]->shelves) {
            if (!shelf) {
                continue;
            }
            ordered_json ids = ordered_json::array();
            for (const auto& good : shelf->gameItems) {
                if (good) {
                    ids.push_back(good->itemUniqueId);
                    goods[good->itemUniqueId] = Good(world, *board, *good, "shelf", shelf.Get());
                }
            }
            // Both column numbers are inclusive: a shelf at column 2 that is 3 wide reads [2, 4].
            row.push_back({{"id", shelf->shelfUniqueId},
                           {"columns", {shelf->columnIndex, shelf->columnIndex + shelf->columnCount - 1}},
                           {"goods", std::move(ids)}});
        }
        rows.push_back(std::move(row));
    }
    ordered_json bar = ordered_json::array();
    for (const auto& good : board->trains) {
        if (good) {
            bar.push_back(good->itemUniqueId);
            // This replaces an entry made from a shelf under the same id, so "bar" wins over
            // "shelf".
            goods[good->itemUniqueId] = Good(world, *board, *good, "bar", nullptr);
        }
    }
    if (board->container) {
        for (ItemControl* good : board->container->gameObject()->GetComponentsInChildren<ItemControl>(true)) {
            // The lookup keeps a good listed above from being overwritten as removed.
            if (good->isRemove && !goods.contains(good->itemUniqueId)) {
                goods[good->itemUniqueId] = Good(world, *board, *good, "removed", nullptr);
            }
        }
    }
    ordered_json all = ordered_json::array();
    // The map hands the entries over in ascending id order. They are moved out, so `goods` must
    // not be read after this.
    for (auto& [id, good] : goods) {
        all.push_back(std::move(good));
    }

    stockroom::TopAdap* top = stockroom::TopAdap::Instance.Get();
    ordered_json progress = top != nullptr && top->ProgressBarText
                                ? ordered_json(top->ProgressBarText->text())
                                : ordered_json(nullptr);
    ordered_json answer = {{"level", board->_level},
                           {"slots", board->_containerNumber},
                           {"mask", board->mask && board->mask->activeInHierarchy()},
                           {"progress", std::move(progress)},
                           {"rowItems", board->RowCount()},
                           {"goods", std::move(all)},
                           {"bar", std::move(bar)},
                           {"rows", std::move(rows)}};
    return {{"ok", true}, {"board", std::move(answer)}};
}

}  // namespace app
