#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace stockroom {

// Typed reads of one key of a JSON object from the page. Each returns false and says why in
// `error` when the key is missing or holds another JSON type, so a caller can refuse the whole
// message before changing anything. Integers must be whole JSON numbers that fit the type: 2.0,
// "2" and true are refused.
class JsonFields {
public:
    static bool ReadString(const nlohmann::json& object, const char* key, std::string& out,
                           std::string& error);
    static bool ReadInt32(const nlohmann::json& object, const char* key, int32_t& out, std::string& error);
    static bool ReadInt64(const nlohmann::json& object, const char* key, int64_t& out, std::string& error);
};

}  // namespace stockroom
