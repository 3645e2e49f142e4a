/*
 * Converts colours between floats, bytes and hex text; ToHex and Rgba8::From both round through
 * ToByte, so they agree.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/util/Hex.h"

namespace engine {
namespace {

// Clamps first, so 1.7 gives 255 instead of wrapping, then rounds: 0.5 becomes 127.5 and so 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) {
        return std::nullopt;
    }
    uint8_t bytes[4] = {0, 0, 0, 255};
    // Each pass reads two digits after the '#': "#ff8000" fills bytes 0 to 2 with 255, 128 and 0,
    // and alpha stays 255.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = HexDigit(hex[i + 1]);
        int lo = HexDigit(hex[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Color Color::FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// `t` is not clamped, so values outside 0..1 extrapolate.
Color Color::Lerp(Color from, Color to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

std::string Color::ToHex() const {
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", ToByte(r), ToByte(g), ToByte(b), ToByte(a));
    return buf;
}

Rgba8 Rgba8::From(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

}  // namespace engine
