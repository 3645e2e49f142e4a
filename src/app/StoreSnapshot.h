#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// The whole preferences store as one JSON object, key to integer or text, ordered by key: what
// the automation command "prefs" answers and what a run record keeps at its start and end.
class StoreSnapshot {
public:
    static nlohmann::ordered_json Take();
    // Stores every value of `snapshot`, which must be such an object; throws std::runtime_error
    // naming the first value that is neither a 32-bit integer nor a text, or that the store refuses.
    static void Load(const nlohmann::ordered_json& snapshot);
    // One line per key that is missing, added or different in `after`; none when they agree.
    static std::vector<std::string> Differences(const nlohmann::ordered_json& before,
                                                const nlohmann::ordered_json& after);
};

}  // namespace app
