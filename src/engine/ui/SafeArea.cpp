/*
 * Turns the screen's safe rectangle into four edge insets, first in pixels and then in reference
 * units, and writes them as offsets of a rect stretched over its parent.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/render/Screen.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Canvas.h"

namespace engine {

SafeArea::~SafeArea() = default;

SafeInsets SafeArea::PixelInsets() {
    auto width = static_cast<float>(Screen::width());
    auto height = static_cast<float>(Screen::height());
    Rect safe = Screen::safeArea();
    // The safe area's origin is the screen's lower-left corner.
    SafeInsets insets;
    // Clamped at zero so a safe rect reaching past the screen gives no outward inset; with height
    // 2000, y 50 and safe height 1850, top is 100.
    insets.left = std::max(0.0f, safe.x);
    insets.bottom = std::max(0.0f, safe.y);
    insets.right = std::max(0.0f, width - safe.x - safe.width);
    insets.top = std::max(0.0f, height - safe.y - safe.height);
    return insets;
}

SafeInsets SafeArea::Insets() {
    float unitsPerPixel = Canvas::ReferenceSize().x / static_cast<float>(Screen::width());
    SafeInsets insets = PixelInsets();
    insets.left *= unitsPerPixel;
    insets.bottom *= unitsPerPixel;
    insets.right *= unitsPerPixel;
    insets.top *= unitsPerPixel;
    return insets;
}

void SafeArea::Apply() {
    SafeInsets insets = Insets();
    RectTransform& t = transform();
    // Anchors at the parent's corners make the offsets edge distances, so the upper corner needs
    // negative values to move inwards.
    t.SetAnchors({0, 0}, {1, 1});
    t.SetOffsetMin({insets.left, insets.bottom});
    t.SetOffsetMax({-insets.right, -insets.top});
}

void SafeArea::OnEnable() {
    Apply();
}

ENGINE_REGISTER_CLASS(SafeArea, "engine.SafeArea") {}

}  // namespace engine
