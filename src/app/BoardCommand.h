#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace app {

// The automation command "board": the board in play as a tester reads it, with every good's state,
// a path that "tap" takes to hit it, and whether such a tap would pick it now.
class BoardCommand {
public:
    static nlohmann::ordered_json Answer(engine::World& world);
};

}  // namespace app
