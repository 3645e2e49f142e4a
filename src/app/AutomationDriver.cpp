#include "app/AutomationDriver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "app/BoardCommand.h"
#include "app/StoreSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/JsonDepth.h"

namespace app {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The most frames one step or wait may run.
constexpr long long kMaxFrames = 1'000'000;

struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Required(const json& command, const char* key) {
    auto it = command.find(key);
    if (it == command.end()) {
        throw CommandError(std::string("missing \"") + key + "\"");
    }
    return *it;
}

std::string RequiredString(const json& command, const char* key) {
    const json& value = Required(command, key);
    if (!value.is_string()) {
        throw CommandError(std::string("\"") + key + "\" must be a string");
    }
    return value.get<std::string>();
}

// The farthest off the screen a tap may land, in pixels; beyond it a position is a mistake.
constexpr double kMaxTapOffset = 1'000'000;

glm::vec2 ScreenPoint(const json& at) {
    auto coordinate = [](const json& v) {
        return v.is_number() && std::abs(v.get<double>()) <= kMaxTapOffset;
    };
    if (!at.is_array() || at.size() != 2 || !coordinate(at[0]) || !coordinate(at[1])) {
        throw CommandError("\"at\" must be [x, y] in screen pixels");
    }
    return {at[0].get<float>(), at[1].get<float>()};
}

void ForEachObject(engine::World& world, const std::function<bool(engine::GameObject&)>& visit) {
    std::vector<engine::GameObject*> stack;
    for (size_t i = world.rootCount(); i > 0; --i) {
        stack.push_back(world.GetRoot(i - 1));
    }
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        if (!visit(*o)) {
            return;
        }
        for (size_t i = o->childCount(); i > 0; --i) {
            stack.push_back(o->GetChild(i - 1));
        }
    }
}

}  // namespace

AutomationDriver::AutomationDriver(engine::World& world, AutomationHost& host) : world_(world), host_(host) {}

engine::GameObject* AutomationDriver::Resolve(engine::World& world, const std::string& target) {
    engine::GameObject* found = nullptr;
    if (target.find('/') != std::string::npos) {
        ForEachObject(world, [&](engine::GameObject& o) {
            if (o.Path() == target) {
                found = &o;
                return false;
            }
            return true;
        });
        return found;
    }
    ForEachObject(world, [&](engine::GameObject& o) {
        if (o.name() == target && o.activeInHierarchy()) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

std::string AutomationDriver::Handle(const std::string& line) {
    ordered_json answer;
    try {
        json command = engine::ParseJsonBounded<json>(line);
        if (!command.is_object()) {
            throw CommandError("a command is a JSON object");
        }
        answer = Dispatch(command);
    } catch (const json::parse_error&) {
        answer = {{"ok", false}, {"error", "not JSON"}};
    } catch (const std::exception& e) {
        answer = {{"ok", false}, {"error", e.what()}};
    }
    // What the game holds need not be UTF-8 (a damaged stored key, a name from a file); such bytes
    // reach the answer as U+FFFD rather than failing the whole answer.
    return answer.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json AutomationDriver::Clock() const {
    return {{"ok", true}, {"frame", world_.frameCount()}, {"time", world_.time()}};
}

ordered_json AutomationDriver::Tree(engine::GameObject& object) const {
    ordered_json node = {{"name", object.name()}, {"active", object.activeSelf()}};
    if (object.childCount() > 0) {
        ordered_json children = ordered_json::array();
        for (size_t i = 0; i < object.childCount(); ++i) {
            children.push_back(Tree(*object.GetChild(i)));
        }
        node["children"] = std::move(children);
    }
    return node;
}

ordered_json AutomationDriver::Dispatch(const json& command) {
    const std::string cmd = RequiredString(command, "cmd");
    if (cmd == "step") {
        const json& frames = Required(command, "frames");
        if (!frames.is_number_integer() || frames.get<long long>() < 0 ||
            frames.get<long long>() > kMaxFrames) {
            throw CommandError("\"frames\" must be a whole number from 0 to 1000000");
        }
        host_.AdvanceFrames(frames.get<int64_t>());
        return Clock();
    }
    if (cmd == "wait") {
        const json& seconds = Required(command, "seconds");
        if (!seconds.is_number() || !(seconds.get<double>() >= 0) || seconds.get<double>() > 86400) {
            throw CommandError("\"seconds\" must be a number from 0 to 86400");
        }
        const double frames = std::ceil(seconds.get<double>() / host_.FixedStep() - 1e-6);
        if (frames > kMaxFrames) {
            throw CommandError("\"seconds\" asks for more than 1000000 frames at the fixed step");
        }
        host_.AdvanceFrames(static_cast<int64_t>(std::max(0.0, frames)));
        return Clock();
    }
    if (cmd == "tap" && command.contains("at")) {
        auto hit = host_.TapAt(ScreenPoint(command["at"]));
        return {{"ok", true}, {"hit", hit ? json(*hit) : json(nullptr)}};
    }
    if (cmd == "tap") {
        std::string target = RequiredString(command, "target");
        engine::GameObject* object = Resolve(world_, target);
        if (object == nullptr) {
            throw CommandError("no active object '" + target + "'");
        }
        auto hit = host_.Tap(*object);
        return {{"ok", true}, {"hit", hit ? json(*hit) : json(nullptr)}};
    }
    if (cmd == "find") {
        std::string target = RequiredString(command, "target");
        ordered_json objects = ordered_json::array();
        ForEachObject(world_, [&](engine::GameObject& o) {
            if (o.name() == target || o.Path() == target) {
                ordered_json entry = {{"path", o.Path()},
                                      {"active", o.activeSelf()},
                                      {"activeInHierarchy", o.activeInHierarchy()}};
                host_.Describe(o, entry);
                objects.push_back(std::move(entry));
            }
            return true;
        });
        return {{"ok", true}, {"objects", std::move(objects)}};
    }
    if (cmd == "get") {
        std::string target = RequiredString(command, "target");
        engine::GameObject* object = Resolve(world_, target);
        if (object == nullptr) {
            throw CommandError("no active object '" + target + "'");
        }
        return {{"ok", true},
                {"value", host_.GetField(*object, RequiredString(command, "component"),
                                         RequiredString(command, "field"))}};
    }
    if (cmd == "tree") {
        ordered_json roots = ordered_json::array();
        for (size_t i = 0; i < world_.rootCount(); ++i) {
            roots.push_back(Tree(*world_.GetRoot(i)));
        }
        return {{"ok", true}, {"scene", world_.sceneName()}, {"roots", std::move(roots)}};
    }
    if (cmd == "prefs") {
        return {{"ok", true}, {"prefs", StoreSnapshot::Take()}};
    }
    if (cmd == "screenshot") {
        std::string path = RequiredString(command, "path");
        host_.Screenshot(path);
        return {{"ok", true}, {"path", path}};
    }
    if (cmd == "webview") {
        return {{"ok", true}, {"result", host_.EvaluateInWebView(RequiredString(command, "script"))}};
    }
    if (cmd == "board") {
        return BoardCommand::Answer(world_);
    }
    if (cmd == "quit") {
        quit_ = true;
        return {{"ok", true}};
    }
    throw CommandError("unknown command '" + cmd + "'");
}

}  // namespace app
