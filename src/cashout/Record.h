#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace stockroom {

// One exchange made in the cash-out page. The game keeps `dollar`, `state` and `timestamp` exactly
// as the page gave them and never reads meaning into them.
struct Record {
    // The longest texts the page may send, in bytes: an email address, a channel's id and an amount
    // need far less, and a bound keeps every rewrite of the history small.
    static constexpr size_t kMaxAccountBytes = 256;
    static constexpr size_t kMaxChannelBytes = 64;
    static constexpr size_t kMaxDollarBytes = 64;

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
    // Why a record from the page is refused (a text longer than its bound), or empty.
    std::string OversizedText() const;
    // Why `text` is refused as the `what` of a page message, or empty.
    static std::string TooLong(const char* what, const std::string& text, size_t bound);

    bool operator==(const Record&) const = default;
};

}  // namespace stockroom
