#pragma once

#include <string>
#include <string_view>

namespace engine {

// Numbers written and read the same way whatever the locale (a decimal comma never appears).
class NumberText {
public:
    // `value` with exactly `decimals` digits after the point ("12.50").
    static std::string Fixed(double value, int decimals);
    // The shortest text that reads back as `value` ("0.1", "1e-05").
    static std::string Shortest(double value);
    // The whole of `text` as a float, in the forms std::from_chars takes; false otherwise.
    static bool Parse(std::string_view text, float& out);
};

}  // namespace engine
