/*
 * Turns numbers into text and back without a locale's decimal comma, through one of two sets of
 * the same three functions chosen by __cpp_lib_to_chars. The first set hands the work to charconv;
 * the second uses printf and strtod or strtof, with extra steps to match charconv's results. A
 * failed conversion shows as an empty string or as false.
 */
#include "engine/util/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace engine {

// The browser build's libc++ has no floating-point to_chars and from_chars; its C library never
// changes locale, so printf and strtod give the same texts there.
#if defined(__cpp_lib_to_chars)

std::string NumberText::Fixed(double value, int decimals) {
    // The largest double has 309 digits before the point, so with a sign and the point 89 decimals
    // still fit; a longer text gives an empty string.
    char buffer[400];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string NumberText::Shortest(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

bool NumberText::Parse(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, out);
    // A number followed by anything else, as in "12px", is refused because ptr stops before the
    // end.
    return error == std::errc() && ptr == end;
}

#else

std::string NumberText::Fixed(double value, int decimals) {
    char buffer[400];
    int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // snprintf returns the length it wanted, so a value of 400 or more means the text was cut.
    return n > 0 && static_cast<size_t>(n) < sizeof buffer ? std::string(buffer, static_cast<size_t>(n))
                                                           : std::string();
}

std::string NumberText::Shortest(double value) {
    char buffer[64];
    // Adds digits until the text reads back as the same double: 0.1 stops at one digit, and 17 are
    // enough for every finite value.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

bool NumberText::Parse(std::string_view text, float& out) {
    // from_chars takes no leading space, sign "+" or hexadecimal prefix; strtof would.
    if (text.empty() || text.front() == '+' || text.front() == ' ' ||
        text.find('x') != std::string_view::npos || text.find('X') != std::string_view::npos) {
        return false;
    }
    std::string copy(text);
    char* end = nullptr;
    float value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) {
        return false;
    }
    out = value;
    return true;
}

#endif

}  // namespace engine
