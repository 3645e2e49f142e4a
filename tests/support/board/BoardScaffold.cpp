/*
 * Builds a small board scene in code. The constructor makes the templates under a switched-off
 * parent, then hands their components to the board controller along with the rows' parent, the
 * train and the mask. AddSlotBar is a separate step that hangs slots below that train and fills in
 * the controller's box and container.
 */
#include "support/board/BoardScaffold.h"

#include <string>

#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "board/SlotBar.h"
#include "engine/ui/FadeGroup.h"

namespace stockroom {

BoardScaffold::BoardScaffold() {
    templates = engine::GameObject::Create("Templates");
    // Switched off before the row, shelf and good get their components below, so those stay
    // asleep.
    templates->SetActive(false);
    auto* row = engine::GameObject::Create("Row", templates);
    row->transform().SetSizeDelta({723, 100});
    auto* shelf = engine::GameObject::Create("Shelf", templates);
    shelf->transform().SetPivot({0, 0.5f});
    auto* good = engine::GameObject::Create("Good", templates);
    good->transform().SetSizeDelta({100, 100});

    auto* gameNr = engine::GameObject::Create("GameNr");
    gameNr->SetActive(false);
    board = gameNr->AddComponent<GameControl>();
    board->rowItem = row->AddComponent<RowItem>();
    board->shelfControl = shelf->AddComponent<ShelfControl>();
    board->itemControl = good->AddComponent<ItemControl>();
    auto* fade = engine::GameObject::Create("Board", gameNr);
    fade->AddComponent<engine::FadeGroup>();
    auto* rows = engine::GameObject::Create("Rows", fade);
    // Equal anchors pin the rows to the parent's bottom centre without stretching, so the size
    // delta of 723 is their real width, matching the row template.
    rows->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    rows->transform().SetSizeDelta({723, 0});
    board->panleContainer = &rows->transform();
    board->train = &engine::GameObject::Create("Train", gameNr)->transform();
    board->mask = engine::GameObject::Create("Mask", gameNr);
}

engine::GameObject* BoardScaffold::AddSlotBar(float spacing) {
    engine::GameObject* train = board->train->gameObject();
    auto* box = engine::GameObject::Create("Box", train);
    for (int i = 0; i < SlotBar::kSlotsWithExtra; ++i) {
        // Positions are local to the box: with a spacing of 100, Slot0 sits at x 0 and Slot1 at
        // 100.
        engine::GameObject::Create("Slot" + std::to_string(i), box)
            ->transform()
            .SetLocalPosition({spacing * static_cast<float>(i), 0, 0});
    }
    board->box = &box->transform();
    board->container = &engine::GameObject::Create("Container", train)->transform();
    return box;
}

}  // namespace stockroom
