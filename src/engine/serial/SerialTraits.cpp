/*
 * Converts colours between glm::vec4 and JSON, so that a finite colour written by Format is read
 * back unchanged by Parse: hex text when all four channels are exact bytes, an array otherwise.
 */
#include "engine/serial/SerialTraits.h"

#include "engine/util/Hex.h"

namespace engine {
namespace {

// The division matches the one in Parse, so a channel read from hex passes. 0.5 fails: it rounds
// to 128, and 128 / 255 is about 0.502.
bool IsByte(float channel) {
    float scaled = channel * 255.0f;
    return channel >= 0 && channel <= 1 && std::round(scaled) / 255.0f == channel;
}

}  // namespace

glm::vec4 ColorTraits::Parse(const Json& j) {
    const char* what = "a colour (\"#rrggbbaa\", \"#rrggbb\" or [r, g, b, a])";
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            serial_detail::Expected(what, j);
        }
        // Six digits leave alpha at 1: "#ff8000" gives 1, 128 / 255, 0, 1.
        glm::vec4 c(0, 0, 0, 1);
        for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
            int hi = HexDigit(text[1 + 2 * i]);
            int lo = HexDigit(text[2 + 2 * i]);
            if (hi < 0 || lo < 0) {
                serial_detail::Expected(what, j);
            }
            c[static_cast<glm::length_t>(i)] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return c;
    }
    if (!j.is_array() || j.size() != 4) {
        serial_detail::Expected(what, j);
    }
    glm::vec4 c;
    // Array channels are not limited to 0 to 1; Format writes values outside that range as an
    // array again.
    for (glm::length_t i = 0; i < 4; ++i) {
        c[i] = serial_detail::Floating(j[static_cast<size_t>(i)], what);
    }
    return c;
}

Json ColorTraits::Format(glm::vec4 c) {
    if (IsByte(c.r) && IsByte(c.g) && IsByte(c.b) && IsByte(c.a)) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string text = "#";
        for (float channel : {c.r, c.g, c.b, c.a}) {
            auto byte = static_cast<unsigned>(std::lround(channel * 255.0f));
            text.push_back(kDigits[byte >> 4]);
            text.push_back(kDigits[byte & 0xF]);
        }
        return text;
    }
    return Json::array({c.r, c.g, c.b, c.a});
}

}  // namespace engine
