#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Decoding is strict: it accepts
// exactly what Encode produces, so a damaged or foreign text is reported rather than half-read.
class Base64 {
public:
    class Error : public std::invalid_argument {
    public:
        using std::invalid_argument::invalid_argument;
    };

    static std::string Encode(std::string_view bytes);
    // Throws Base64::Error naming the reason and the position of the first bad character.
    static std::string Decode(std::string_view text);
    // As Decode, without throwing: false leaves `out` untouched and, when given, sets `error`.
    static bool TryDecode(std::string_view text, std::string& out, std::string* error = nullptr);
};

}  // namespace engine
