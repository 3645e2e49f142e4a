#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/render/Screen.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Canvas.h"

namespace engine {

SafeArea::~SafeArea() = default;

SafeInsets SafeArea::Insets() {
    auto width = static_cast<float>(Screen::width());
    auto height = static_cast<float>(Screen::height());
    float unitsPerPixel = Canvas::ReferenceSize().x / width;
    Rect safe = Screen::safeArea();
    // The safe area's origin is the screen's lower-left corner.
    SafeInsets insets;
    insets.left = std::max(0.0f, safe.x) * unitsPerPixel;
    insets.bottom = std::max(0.0f, safe.y) * unitsPerPixel;
    insets.right = std::max(0.0f, width - safe.x - safe.width) * unitsPerPixel;
    insets.top = std::max(0.0f, height - safe.y - safe.height) * unitsPerPixel;
    return insets;
}

void SafeArea::Apply() {
    SafeInsets insets = Insets();
    RectTransform& t = transform();
    t.SetAnchors({0, 0}, {1, 1});
    t.SetOffsetMin({insets.left, insets.bottom});
    t.SetOffsetMax({-insets.right, -insets.top});
}

void SafeArea::OnEnable() {
    Apply();
}

ENGINE_REGISTER_CLASS(SafeArea, "engine.SafeArea") {}

}  // namespace engine
