#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Every reader of a parsed value recurses through it (copies, dumps, the prefab and skeleton
// readers), so no JSON the game reads may nest arrays and objects deeper than this.
inline constexpr int kMaxJsonDepth = 256;

// JSON that nests deeper than kMaxJsonDepth.
class JsonTooDeep : public std::runtime_error {
public:
    JsonTooDeep()
        : std::runtime_error("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}
};

// J::parse, refusing with JsonTooDeep what nests deeper than kMaxJsonDepth; malformed text throws
// J::parse_error and a number too large for a double J::out_of_range (catch J::exception for
// both), or without `allowExceptions` either is a discarded value, as J::parse does.
template <class J>
J ParseJsonBounded(std::string_view text, bool allowExceptions = true) {
    return J::parse(
        text,
        [](int depth, typename J::parse_event_t event, J&) {
            if (depth >= kMaxJsonDepth &&
                (event == J::parse_event_t::object_start || event == J::parse_event_t::array_start)) {
                throw JsonTooDeep();
            }
            return true;
        },
        allowExceptions);
}

}  // namespace engine
