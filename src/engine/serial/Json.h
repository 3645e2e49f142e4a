#pragma once

#include <nlohmann/json.hpp>

namespace engine {

// Prefabs, scenes and field values keep their keys in the order they were written, so a file
// saved by the engine reads like one written by hand.
using Json = nlohmann::ordered_json;

}  // namespace engine
