#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace stockroom {

// One exchange made in the cash-out page. The game keeps `dollar`, `state` and `timestamp` exactly
// as the page gave them and never reads meaning into them.
struct Record {
    std::string account;
    std::string channel;
    std::string dollar;
    int32_t state = 0;
    int64_t timestamp = 0;

    // The five keys in field order, which is also the order of the stored form.
    nlohmann::ordered_json ToJson() const;
    // Reads a record object; nullopt, with the reason in `error`, when a key is missing or of
    // another type.
    static std::optional<Record> FromJson(const nlohmann::json& value, std::string& error);

    bool operator==(const Record&) const = default;
};

}  // namespace stockroom
