#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A straight (not premultiplied) colour with components in 0..1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // "#rrggbb" or "#rrggbbaa"; nothing for anything else.
    static std::optional<Color> FromHex(std::string_view hex);
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    static Color Lerp(Color from, Color to, float t);

    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
    // "#rrggbbaa"
    std::string ToHex() const;
};

// A colour as the renderer stores it per vertex: one byte per component.
struct Rgba8 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    static Rgba8 From(Color c);
    bool operator==(const Rgba8&) const = default;
};

}  // namespace engine
