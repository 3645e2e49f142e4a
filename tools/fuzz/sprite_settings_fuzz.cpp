// Fuzz target for the settings file beside a picture ("ui/panel.png.json": its slicing border and
// pixels per unit), as the catalogue applies it after decoding the picture. Build and run: see
// README.md beside this file.
//
// Input: the settings text. The harness traps unless a refused text left the sprite as it was,
// and an accepted one left a border that fits the picture and a finite, positive pixels per unit
// that gives a finite native size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/render/PixelImage.h"
#include "engine/render/Sprite.h"

using engine::Sprite;
using engine::SpriteBorder;

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto picture = std::make_shared<engine::PixelImage>(240, 160, engine::Color::White());
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Sprite sprite(picture, "ui/panel.png");
    const SpriteBorder before{1, 2, 3, 4};
    sprite.SetBorder(before);
    sprite.SetPixelsPerUnit(2);
    try {
        sprite.ApplySettings(text);
    } catch (const std::runtime_error& e) {
        Check(std::string_view(e.what()).starts_with("sprite settings of 'ui/panel.png'"));
        Check(sprite.border() == before && sprite.pixelsPerUnit() == 2);
        return 0;
    }
    const SpriteBorder& border = sprite.border();
    for (float edge : {border.left, border.bottom, border.right, border.top}) {
        Check(Finite(edge) && edge >= 0);
    }
    Check(border.left + border.right <= 240 && border.bottom + border.top <= 160);
    Check(Finite(sprite.pixelsPerUnit()) && sprite.pixelsPerUnit() > 0);
    Check(Finite(sprite.nativeSize().x) && Finite(sprite.nativeSize().y));
    return 0;
}
