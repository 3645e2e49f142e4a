/*
 * Looks up one key of a JSON object and converts its value, writing `out` only after the key, the
 * type and, for integers, the range have been checked. A refused read leaves the caller's variable
 * as it was and puts the reason in `error`. Both integer widths share one template, so they follow
 * the same rules.
 */
#include "cashout/JsonFields.h"

#include <limits>

namespace stockroom {
namespace {

const nlohmann::json* Find(const nlohmann::json& object, const char* key, std::string& error) {
    auto it = object.find(key);
    if (it == object.end()) {
        error = std::string("missing key \"") + key + "\"";
        return nullptr;
    }
    return &*it;
}

template <typename T>
bool ReadInteger(const nlohmann::json& object, const char* key, T& out, std::string& error) {
    const nlohmann::json* value = Find(object, key, error);
    if (value == nullptr) {
        return false;
    }
    // This test has to come first, because is_number_integer is also true for unsigned values.
    // Comparing as uint64_t keeps a number above the int64_t range from wrapping to a negative
    // one: 3000000000 is refused for int32_t and accepted for int64_t.
    if (value->is_number_unsigned()) {
        const auto n = value->get<uint64_t>();
        if (n <= static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            out = static_cast<T>(n);
            return true;
        }
    } else if (value->is_number_integer()) {
        const auto n = value->get<int64_t>();
        if (n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max()) {
            out = static_cast<T>(n);
            return true;
        }
    }
    error = std::string("key \"") + key + "\" is not an integer of " + std::to_string(sizeof(T) * 8) +
            " bits (" + value->type_name() + ")";
    return false;
}

}  // namespace

bool JsonFields::ReadString(const nlohmann::json& object, const char* key, std::string& out,
                            std::string& error) {
    const nlohmann::json* value = Find(object, key, error);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_string()) {
        error = std::string("key \"") + key + "\" is not a string (" + value->type_name() + ")";
        return false;
    }
    out = value->get<std::string>();
    return true;
}

bool JsonFields::ReadInt32(const nlohmann::json& object, const char* key, int32_t& out, std::string& error) {
    return ReadInteger(object, key, out, error);
}

bool JsonFields::ReadInt64(const nlohmann::json& object, const char* key, int64_t& out, std::string& error) {
    return ReadInteger(object, key, out, error);
}

}  // namespace stockroom
