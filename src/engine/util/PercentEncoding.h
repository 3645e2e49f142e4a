#pragma once

#include <string>
#include <string_view>

namespace engine {

// Percent-encoding of address parts (RFC 3986): letters, digits and "-._~" stay as they are, every
// other byte becomes "%" and two upper-case hex digits.
class PercentEncoding {
public:
    // `keep` names further characters that stay as they are, such as "/" in a path.
    static std::string Encode(std::string_view text, std::string_view keep = {});
};

}  // namespace engine
