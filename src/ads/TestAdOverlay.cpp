/*
 * Builds a canvas of its own for one ad, with backdrop, card, countdown text and close button, and
 * takes it down again. Open makes the whole tree under a single root and keeps references to that
 * root and to the countdown label; SetRemaining rewrites the label and Dismiss destroys the root.
 * Closing runs outwards: the button only calls the callback it was given, and the tree stays up
 * until Dismiss is called.
 */
#include "ads/TestAdOverlay.h"

#include <cmath>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace stockroom {
namespace {

// Above every window of the game; the cash-out page (1000) is never open during an ad.
constexpr int kSortingOrder = 900;

engine::GameObject* Box(const char* name, engine::GameObject* parent, glm::vec2 pos, glm::vec2 size) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform().SetAnchoredPosition(pos);
    go->transform().SetSizeDelta(size);
    return go;
}

engine::Text* Label(engine::GameObject* parent, const char* name, const std::string& text, float size,
                    glm::vec2 pos, glm::vec2 box) {
    auto* t = Box(name, parent, pos, box)->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(engine::Alignment::MiddleCenter);
    t->SetColor(engine::Color::White());
    t->SetRaycastTarget(false);
    return t;
}

// An address the catalogue lacks leaves the image without a sprite and its type untouched, so the
// ad still opens. When the sprite is found the type becomes Sliced, which is why callers that want
// a Simple image set the type after this call.
void UseSprite(engine::Image* image, const std::string& address) {
    auto& catalogue = engine::AssetCatalogue::Main();
    if (catalogue.Contains(address)) {
        image->SetSprite(catalogue.LoadNow<engine::Sprite>(address));
        image->SetType(engine::Image::Type::Sliced);
    }
}

}  // namespace

TestAdOverlay::~TestAdOverlay() {
    Dismiss();
}

void TestAdOverlay::Open(const std::string& format, float countdown, std::function<void()> onClose) {
    Dismiss();
    rewarded_ = format == "REWARDED";
    auto* root = engine::GameObject::Create("TestAd");
    root->SetDontDestroyOnLoad(true);
    root->AddComponent<engine::Canvas>()->SetWorldCamera(root->AddComponent<engine::Camera>());
    root->GetComponent<engine::Canvas>()->SetSortingOrder(kSortingOrder);

    // The dimmed backdrop catches every press, so nothing beneath the ad can be tapped.
    auto* shade = Box("Shade", root, {0, 0}, {0, 0});
    // Anchors on opposite corners with a zero size delta stretch the shade over the whole root.
    shade->transform().SetAnchors({0, 0}, {1, 1});
    shade->AddComponent<engine::Image>()->SetColor(engine::Color{0.08f, 0.05f, 0.2f, 0.94f});

    auto* card = Box("Card", root, {0, 40}, {620, 760});
    auto* cardImage = card->AddComponent<engine::Image>();
    cardImage->SetColor(engine::Color{0.36f, 0.22f, 0.85f, 1});
    UseSprite(cardImage, "ui/panel.png");
    Label(card, "Title", "<b>Test ad</b>", 64, {0, 280}, {560, 90});
    Label(card, "Kind", rewarded_ ? "Watch to the end for your reward" : "A short break", 32, {0, 200},
          {560, 60});
    auto* picture = Box("Picture", card, {0, 20}, {260, 260})->AddComponent<engine::Image>();
    picture->SetPreserveAspect(true);
    UseSprite(picture, "ui/ad_badge.png");
    picture->SetType(engine::Image::Type::Simple);
    countdown_ = Label(card, "Countdown", "", 40, {0, -180}, {560, 70});

    auto* close = Box("@CloseAd", root, {290, 0}, {96, 96});
    close->transform().SetAnchors({0.5f, 1}, {0.5f, 1});
    // The offset now counts from the top centre, so it replaces the position passed to Box.
    close->transform().SetAnchoredPosition({290, -120});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->SetColor(engine::Color{0.95f, 0.3f, 0.35f, 1});
    UseSprite(closeImage, "ui/btn_close.png");
    closeImage->SetType(engine::Image::Type::Simple);
    auto* button = close->AddComponent<engine::Button>();
    button->onClick().AddListener([onClose] {
        if (onClose) {
            onClose();
        }
    });
    root_ = root;
    SetRemaining(countdown);
}

void TestAdOverlay::SetRemaining(float seconds) {
    engine::Text* text = countdown_.Get();
    if (text == nullptr) {
        return;
    }
    if (seconds > 0) {
        // Rounds up, so 4.2 shows as 5; the small subtraction keeps a float just above a whole
        // number, such as 3.00005, at 3 instead of 4.
        int whole = static_cast<int>(std::ceil(seconds - 1e-4f));
        text->SetText((rewarded_ ? "Reward in " : "Ad ends in ") + std::to_string(whole) + " s");
    } else {
        text->SetText(rewarded_ ? "Reward earned! Close the ad" : "You can close the ad");
    }
}

void TestAdOverlay::Dismiss() {
    // Without a current world only the references are dropped. A repeated call finds no root and
    // destroys nothing.
    if (engine::GameObject* root = root_.Get(); root != nullptr && engine::World::HasCurrent()) {
        engine::Object::Destroy(root);
    }
    root_ = nullptr;
    countdown_ = nullptr;
}

}  // namespace stockroom
