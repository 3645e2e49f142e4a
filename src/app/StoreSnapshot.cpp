/*
 * Converts the preferences store to and from JSON and compares two such snapshots. Take and Load
 * mirror each other: integers stay JSON integers and the rest travels as strings, so the JSON type
 * alone tells Load which setter to call.
 */
#include "app/StoreSnapshot.h"

#include <limits>
#include <set>
#include <stdexcept>

#include "engine/prefs/PlayerPrefs.h"

namespace app {

using nlohmann::ordered_json;

ordered_json StoreSnapshot::Take() {
    ordered_json values = ordered_json::object();
    for (const auto& entry : engine::PlayerPrefs::All()) {
        values[entry.key] = entry.isInt ? ordered_json(entry.intValue) : ordered_json(entry.textValue);
    }
    return values;
}

void StoreSnapshot::Load(const ordered_json& snapshot) {
    if (!snapshot.is_object()) {
        throw std::runtime_error("the store is not a JSON object");
    }
    // Values are stored one by one, so when one is refused, those before it have already been
    // written.
    for (const auto& [key, value] : snapshot.items()) {
        try {
            if (value.is_string()) {
                engine::PlayerPrefs::SetString(key, value.get<std::string>());
            } else if (value.is_number_integer() &&
                       value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                       value.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
                // The range is tested in 64 bits before narrowing: 3000000000 is refused instead
                // of being cut down to another number.
                engine::PlayerPrefs::SetInt(key, value.get<int32_t>());
            } else {
                throw std::runtime_error("neither a 32-bit integer nor a text");
            }
        } catch (const std::exception& e) {
            throw std::runtime_error("the stored value \"" + key + "\": " + e.what());
        }
    }
}

std::vector<std::string> StoreSnapshot::Differences(const ordered_json& before, const ordered_json& after) {
    // The union of both key sets, sorted, so the report's order does not depend on the order in
    // either snapshot.
    std::set<std::string> keys;
    for (const auto& [key, value] : before.items()) {
        keys.insert(key);
    }
    for (const auto& [key, value] : after.items()) {
        keys.insert(key);
    }
    auto show = [](const ordered_json& v) {
        // The replace handler keeps text with invalid UTF-8 from throwing while a difference is
        // being printed.
        return v.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    };
    std::vector<std::string> lines;
    for (const std::string& key : keys) {
        const bool was = before.contains(key);
        const bool is = after.contains(key);
        // Presence is tested first because a const JSON object must not be indexed with a key it
        // lacks.
        if (was && !is) {
            lines.push_back("\"" + key + "\" missing, was " + show(before[key]));
        } else if (!was && is) {
            lines.push_back("\"" + key + "\" added: " + show(after[key]));
        } else if (before[key] != after[key]) {
            lines.push_back("\"" + key + "\" is " + show(after[key]) + ", was " + show(before[key]));
        }
    }
    return lines;
}

}  // namespace app
