/*
 * Builds a small start screen in code: a camera, a canvas, a backdrop with a logo, five bobbing
 * goods and a button that counts its taps. Panel and Label create the objects under a given
 * parent, and pictures missing from the asset catalogue are replaced by plain colours, so the
 * scene can be built without them. A tap runs from the button's click listener to TapCounter,
 * which rewrites the label it was handed.
 */
#include "app/DemoScene.h"

#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/Directories.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

// A picture from the UI kit, or a plain colour when the kit is missing.
GameObject* Panel(const char* name, GameObject* parent, glm::vec2 pos, glm::vec2 size, Color color,
                  const char* sprite = nullptr) {
    auto* go = GameObject::Create(name, parent);
    go->transform().SetAnchoredPosition(pos);
    go->transform().SetSizeDelta(size);
    auto* image = go->AddComponent<engine::Image>();
    auto& catalogue = engine::AssetCatalogue::Main();
    // The catalogue is asked first so that LoadNow is called only for an address it lists. When
    // the picture is used, the colour passed in is ignored.
    if (sprite != nullptr && catalogue.Contains(std::string("ui/") + sprite)) {
        image->SetSprite(catalogue.LoadNow<engine::Sprite>(std::string("ui/") + sprite));
    } else {
        image->SetColor(color);
    }
    return go;
}

engine::Text* Label(const char* name, GameObject* parent, const std::string& text, float size, glm::vec2 pos,
                    glm::vec2 box) {
    auto* go = GameObject::Create(name, parent);
    go->transform().SetAnchoredPosition(pos);
    go->transform().SetSizeDelta(box);
    auto* t = go->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(engine::Alignment::MiddleCenter);
    t->SetColor(Color::White());
    return t;
}

// Counts taps on the demo's button.
class TapCounter : public engine::Behaviour {
public:
    // The count goes up even when no label is set; the label only shows it, as "Tapped 1 time" and
    // then "Tapped 2 times".
    void OnTapped() {
        ++taps_;
        if (label) {
            label->SetText("Tapped " + std::to_string(taps_) + (taps_ == 1 ? " time" : " times"));
        }
    }
    // Set by whoever adds the component; until then taps are counted without being shown.
    engine::Ref<engine::Text> label;

private:
    int taps_ = 0;
};

}  // namespace

void BuildDemoScene() {
    // The camera comes first because the canvas is handed it as its world camera.
    auto* cameraObject = GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    auto* root = GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>()->SetWorldCamera(camera);

    auto* background =
        Panel("Background", root, {0, 0}, {0, 0}, Color(0.99f, 0.78f, 0.33f, 1), "menu_bg.png");
    // The panel was made with zero size; anchored to opposite corners of its parent, it takes its
    // extent from the canvas, whatever the screen's shape.
    background->transform().SetAnchors({0, 0}, {1, 1});
    Panel("Band", root, {0, 120}, {750, 300}, Color(0.98f, 0.45f, 0.36f, 0.85f));
    Panel("Logo", root, {0, 420}, {600, 225}, Color(0.98f, 0.45f, 0.36f, 1), "logo.png");
    Label("Subtitle", root, "Sort the goods, <color=#ffe066>three of a kind</color> burst!", 34, {0, 230},
          {700, 80});

    auto& catalogue = engine::AssetCatalogue::Main();
    for (int i = 0; i < 5; ++i) {
        auto* good = GameObject::Create("Good" + std::to_string(i), root);
        // The five goods stand 130 apart at x -260, -130, 0, 130 and 260, centred on the canvas.
        // They start at y 90, and the tween below moves them to 115 and back, a swing of 25.
        good->transform().SetAnchoredPosition({-260.0f + 130.0f * i, 90});
        good->transform().SetSizeDelta({110, 110});
        auto* image = good->AddComponent<engine::Image>();
        // The index is shifted by 2, so the goods use tb_2 to tb_6.
        std::string address = "Games101/tb_" + std::to_string(2 + i) + ".png";
        if (catalogue.Contains(address)) {
            image->SetSprite(catalogue.LoadNow<engine::Sprite>(address));
            image->SetPreserveAspect(true);
        } else {
            image->SetColor(Color(0.3f + 0.14f * i, 0.8f, 1.0f - 0.15f * i, 1));
        }
        // A gentle bob, each good a little later than the one before.
        engine::Tweens::LocalMoveY(good->transform(), 115, 0.6f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine)
            .SetDelay(0.12f * i);
    }

    auto* button = Panel("@Play", root, {0, -200}, {400, 150}, Color(0.25f, 0.75f, 0.35f, 1), "btn_play.png");
    auto* counter = Label("Taps", root, "Tap Play", 36, {0, -340}, {600, 60});
    auto* b = button->AddComponent<engine::Button>();
    b->SetTransition(engine::Button::Transition::Scale);
    // The counter sits on the button's own object, while the label it writes to is a separate
    // object under the canvas and has to be connected by hand.
    auto* tapCounter = button->AddComponent<TapCounter>();
    tapCounter->label = counter;
    b->onClick().AddListener({tapCounter, &TapCounter::OnTapped});
}

}  // namespace app
