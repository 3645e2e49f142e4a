#include "board/BoardPreview.h"

#include <memory>
#include <string>

#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace stockroom {
namespace {

using engine::GameObject;

std::shared_ptr<engine::Sprite> Picture(const std::string& address) {
    return engine::AssetCatalogue::Main().LoadNow<engine::Sprite>(address);
}

// Stretched over its parent, inset by `min` at the lower left and `max` at the upper right.
GameObject* Stretched(const char* name, GameObject* parent, glm::vec2 min = {0, 0}, glm::vec2 max = {0, 0}) {
    auto* o = GameObject::Create(name, parent);
    auto& t = o->transform();
    t.SetAnchors({0, 0}, {1, 1});
    t.SetOffsetMin(min);
    t.SetOffsetMax(-max);
    return o;
}

// Anchored at a point of its parent (fractions), placed by its centre.
GameObject* Placed(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size) {
    auto* o = GameObject::Create(name, parent);
    auto& t = o->transform();
    t.SetAnchors(anchor, anchor);
    t.SetAnchoredPosition(position);
    t.SetSizeDelta(size);
    return o;
}

engine::Image* Show(GameObject* o, const std::string& address, bool sliced = false) {
    auto* image = o->AddComponent<engine::Image>();
    image->SetSprite(Picture(address));
    image->SetType(sliced ? engine::Image::Type::Sliced : engine::Image::Type::Simple);
    image->SetRaycastTarget(false);
    return image;
}

}  // namespace

void BuildBoardPreviewScene(int level) {
    if (engine::PlayerPrefs::IsOpen()) {
        engine::PlayerPrefs::Close();
    }
    engine::PlayerPrefs::OpenInMemory();
    engine::PlayerPrefs::SetInt("Level", level - 1);

    auto* camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(engine::Color::FromBytes(255, 191, 138));
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>()->SetWorldCamera(camera);

    // The wall: drawn for a 1080 x 2340 phone, standing on the screen's bottom edge.
    auto* wall = Placed("Background", canvas, {0.5f, 0}, {0, 0}, {750, 750.0f * 2340 / 1080});
    wall->transform().SetPivot({0.5f, 0});
    Show(wall, "Games101/game_bg.png");

    auto* screen = Stretched("GameNr", canvas);
    screen->SetActive(false);
    auto* board = screen->AddComponent<GameControl>();
    auto& catalogue = engine::AssetCatalogue::Main();
    // The board copies its pieces from live templates; the prefabs are made once into a holder
    // that stays switched off, so the templates themselves never wake.
    auto* templates = GameObject::Create("Templates");
    templates->SetActive(false);
    auto templateOf = [&](const char* address) {
        return catalogue.LoadNow<engine::PrefabAsset>(address)->Instantiate(templates);
    };
    board->rowItem = templateOf("GamePrefabs/RowItem.prefab")->GetComponent<RowItem>();
    board->shelfControl = templateOf("GamePrefabs/ShelfControl.prefab")->GetComponent<ShelfControl>();
    board->itemControl = templateOf("GamePrefabs/ItemControl.prefab")->GetComponent<ItemControl>();

    // Between the top bar with its progress strip and the bottom area, each inside the safe area:
    // exactly the height the board sizes its rows for.
    engine::SafeInsets insets = engine::SafeArea::Insets();
    float bottom = GameControl::kBottomArea + insets.bottom;
    float top = GameControl::kTopArea + insets.top;
    auto* fade = Stretched("Board", screen);
    fade->AddComponent<engine::FadeGroup>();
    Show(Stretched("Frame", fade, {6, bottom - 14}, {6, top - 14}), "Games101/board_frame.png", true);
    auto* view = Stretched("View", fade, {0, bottom}, {0, top});
    view->AddComponent<engine::RectMask>();
    // Column 0 starts 320 units left of a row's origin and six columns reach 403 units right of
    // it, so the rows' origin sits 41.5 units left of the middle to centre the board.
    auto* rows = GameObject::Create("Rows", view);
    auto& r = rows->transform();
    r.SetAnchors({0.5f, 0}, {0.5f, 0});
    r.SetOffsetMin({-403, 0});
    r.SetOffsetMax({320, 0});
    board->panleContainer = &r;

    auto* banner = Placed("TopBar", screen, {0.5f, 1}, {0, -51.5f - insets.top}, {750, 103});
    Show(banner, "ui/banner.png", true);
    auto* title = Stretched("Level", banner)->AddComponent<engine::Text>();
    title->SetText("Level " + std::to_string(level));
    title->SetFontSize(44);
    title->SetAlignment(engine::Alignment::MiddleCenter);

    auto* train = Placed("Train", screen, {0.5f, 0}, {0, bottom - 90}, {736, 150});
    Show(train, "Games101/slot_bar.png", true);
    board->train = &train->transform();
    auto* box = Stretched("Box", train);
    for (int i = 0; i < 8; ++i) {
        auto* cell = Placed(("Slot" + std::to_string(i)).c_str(), box, {0.5f, 0.5f},
                            {-301 + 86.0f * static_cast<float>(i), 4}, {82, 82});
        Show(cell, i < 7 ? "Games101/slot_cell.png" : "Games101/slot_extra.png");
        if (i == 7) {
            board->addRowIcon = cell;
            Show(Placed("Lock", cell, {0.5f, 0.5f}, {0, 0}, {56, 56}), "ui/lock.png");
        }
    }
    board->box = &box->transform();
    board->container = &GameObject::Create("Container", screen)->transform();
    board->mask = Stretched("Mask", screen);
    board->mask->AddComponent<engine::Image>()->SetColor(engine::Color::Clear());

    const char* props[] = {"ui/prop_undo.png", "ui/prop_shuffle.png", "ui/prop_slot.png"};
    for (int i = 0; i < 3; ++i) {
        Show(Placed("Prop", screen, {0.5f, 0}, {-180 + 180.0f * static_cast<float>(i), bottom - 230},
                    {100, 100}),
             props[i]);
    }

    screen->SetActive(true);
}

}  // namespace stockroom
