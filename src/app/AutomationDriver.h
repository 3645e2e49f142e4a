#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutomationHost.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace app {

struct AutomationCommand;

// The automation channel: one JSON command per line in, one JSON answer per line out. Anything
// malformed or unknown is answered with {"ok":false,"error":...} and the game goes on.
class AutomationDriver {
public:
    AutomationDriver(engine::World& world, AutomationHost& host);

    std::string Handle(const std::string& line);
    // The same, with the answer handed to `answer`: at once, or from a later frame for a command
    // that waits for the page (`webview` through EvaluateInWebViewLater).
    void Handle(const std::string& line, std::function<void(const std::string& answer)> answer);
    bool quitRequested() const { return quit_; }

    // The first active object named `target`, or the object at the path `target` (names joined
    // by "/"); null when there is none.
    static engine::GameObject* Resolve(engine::World& world, const std::string& target);

private:
    nlohmann::ordered_json Dispatch(const AutomationCommand& command);
    nlohmann::ordered_json Clock() const;
    nlohmann::ordered_json Tree(engine::GameObject& object) const;

    engine::World& world_;
    AutomationHost& host_;
    bool quit_ = false;
};

}  // namespace app
