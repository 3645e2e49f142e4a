#pragma once

#include "engine/render/Color.h"
#include "engine/serial/SerialTraits.h"

namespace engine {

// Colour fields are written like every colour of the engine: "#rrggbbaa" when exact, else
// [r, g, b, a].
template <>
struct SerialTraits<Color> {
    static std::string TypeName() { return ColorTraits::TypeName(); }
    static Json Write(const Color& c, WriteContext&) { return ColorTraits::Format({c.r, c.g, c.b, c.a}); }
    static void Read(const Json& j, Color& out, ReadContext&) {
        glm::vec4 v = ColorTraits::Parse(j);
        out = {v.r, v.g, v.b, v.a};
    }
};

}  // namespace engine
