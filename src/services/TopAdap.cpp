#include "services/TopAdap.h"

#include "engine/serial/ClassBuilder.h"
#include "engine/ui/SafeArea.h"

namespace stockroom {

namespace {

// Pins `t` to its parent's top edge: its top `inset` below that edge (above it when negative),
// `size` high. The horizontal layout is left as it is.
void PinToParentTop(engine::RectTransform& t, float inset, float size) {
    glm::vec2 min = t.anchorMin();
    glm::vec2 max = t.anchorMax();
    min.y = 1;
    max.y = 1;
    t.SetAnchors(min, max);
    glm::vec2 sizeDelta = t.sizeDelta();
    sizeDelta.y = size;
    t.SetSizeDelta(sizeDelta);
    glm::vec2 position = t.anchoredPosition();
    position.y = -inset - size * (1 - t.pivot().y);
    t.SetAnchoredPosition(position);
}

}  // namespace

engine::Ref<TopAdap> TopAdap::Instance;

ENGINE_REGISTER_CLASS(TopAdap, "stockroom.TopAdap") {
    c.Field("image", &TopAdap::image, engine::Required);
    c.Field("outerBorder", &TopAdap::outerBorder, engine::Required);
    c.Field("Bottom", &TopAdap::Bottom);
    c.Field("ProgressBar", &TopAdap::ProgressBar);
    c.Field("ProgressBarText", &TopAdap::ProgressBarText);
    c.Field("LevelText", &TopAdap::LevelText);
    c.Field("shield", &TopAdap::shield);
}

void TopAdap::Awake() {
    Instance = this;
    _rt = &transform();
    UpR();
}

void TopAdap::OnDestroy() {
    if (Instance.Get() == this) {
        Instance = nullptr;
    }
}

void TopAdap::UpR() {
    // The distance of the safe area from the screen's top edge: a notch or a status bar. (The
    // distance from the bottom edge, which a home indicator takes, says nothing about the top.)
    float inset = engine::SafeArea::Insets().top;
    if (_rt) {
        PinToParentTop(*_rt, inset, 0);
    }
    outerBorder->SetColor(engine::Color::White());
    PinToParentTop(image->transform(), -inset, inset + kBarHeight);
    if (shield) {
        PinToParentTop(*shield, -inset, inset + kBarHeight);
    }
}

}  // namespace stockroom
