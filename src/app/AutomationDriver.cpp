/*
 * Carries out one automation command at a time and turns its outcome into a line of JSON. A line
 * goes through AutomationCommand::Parse to Dispatch, which reads the scene tree itself and leaves
 * time, taps, pictures, field values and web pages to the host. Failures travel as exceptions up
 * to Handle, which makes them the answer's error. A web view script given with a callback skips
 * Dispatch, because its result may come in a later frame. Between commands the driver remembers
 * nothing but the request to quit.
 */
#include "app/AutomationDriver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "app/AutomationCommand.h"
#include "app/BoardCommand.h"
#include "app/StoreSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/util/Base64.h"

namespace app {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Visits objects depth first, a parent before its children and inactive ones too, until `visit`
// returns false. Pointers wait on the stack between visits, so `visit` must not destroy objects.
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
        // Pushed last to first so that the first child is popped first: children A, B, C go on as
        // C, B, A. Counting down to 1 and using i - 1 keeps the unsigned index from wrapping when
        // there are no children.
        for (size_t i = o->childCount(); i > 0; --i) {
            stack.push_back(o->GetChild(i - 1));
        }
    }
}

}  // namespace

AutomationDriver::AutomationDriver(engine::World& world, AutomationHost& host) : world_(world), host_(host) {}

// A slash in the target decides the rule. With one, the whole path must match and an inactive
// object will do; without one, the name must match and the object must be active in the hierarchy.
// The first match in walk order wins, so a later active object of the same name cannot be reached
// by name.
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

namespace {

// What the game holds need not be UTF-8 (a damaged stored key, a name from a file); such bytes
// reach the answer as U+FFFD rather than failing the whole answer.
std::string AnswerText(const ordered_json& answer) {
    // The indent of -1 puts the whole answer on one line, as a channel of one answer per line
    // needs; line breaks inside strings are escaped.
    return answer.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

ordered_json Failure(const std::string& error) {
    return {{"ok", false}, {"error", error}};
}

}  // namespace

// Parsing and running share one try block, so a malformed line and a command that failed midway
// are answered in the same form. A failed step may therefore have run some of its frames already.
std::string AutomationDriver::Handle(const std::string& line) {
    ordered_json answer;
    try {
        answer = Dispatch(AutomationCommand::Parse(line));
    } catch (const std::exception& e) {
        answer = Failure(e.what());
    }
    return AnswerText(answer);
}

// Parses here to learn the kind and get the script. Any other command goes to the Handle above,
// which parses the line again, and is answered before this call returns.
void AutomationDriver::Handle(const std::string& line,
                              std::function<void(const std::string& answer)> answer) {
    std::optional<AutomationCommand> command;
    try {
        command = AutomationCommand::Parse(line);
    } catch (const std::exception& e) {
        answer(AnswerText(Failure(e.what())));
        return;
    }
    if (command->kind != AutomationCommand::Kind::WebView) {
        answer(Handle(line));
        return;
    }
    // `answer` is captured by copy because the callback may outlive this call. `result` is used
    // only inside the callback, since the host's default passes the address of a local; null means
    // failure, with the reason in `error`.
    host_.EvaluateInWebViewLater(command->script, [answer](const json* result, const std::string& error) {
        answer(
            AnswerText(result != nullptr ? ordered_json{{"ok", true}, {"result", *result}} : Failure(error)));
    });
}

ordered_json AutomationDriver::Clock() const {
    return {{"ok", true}, {"frame", world_.frameCount()}, {"time", world_.time()}};
}

// Recurses once per level of the scene. "active" is the object's own flag, so a child may show
// true under a parent that shows false. A leaf has no "children" key.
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

ordered_json AutomationDriver::Dispatch(const AutomationCommand& command) {
    using Kind = AutomationCommand::Kind;
    using Error = AutomationCommand::Error;
    switch (command.kind) {
        case Kind::Step:
            host_.AdvanceFrames(command.frames);
            return Clock();
        case Kind::Wait: {
            // Rounds up to whole frames, less a millionth of a frame to absorb division error.
            // With a step of 0.02, 0.05 s is 2.5 frames and runs 3, while a quotient of
            // 3.0000000001 stays 3 instead of becoming 4.
            const double frames = std::ceil(command.seconds / host_.FixedStep() - 1e-6);
            // Parse limits the seconds but cannot know the step: 86400 s at 0.01 is 8640000
            // frames, refused here before one of them runs.
            if (frames > AutomationCommand::kMaxFrames) {
                throw Error("\"seconds\" asks for more than 1000000 frames at the fixed step");
            }
            host_.AdvanceFrames(static_cast<int64_t>(std::max(0.0, frames)));
            return Clock();
        }
        case Kind::Tap: {
            engine::GameObject* object = Resolve(world_, command.target);
            if (object == nullptr) {
                throw Error("no active object '" + command.target + "'");
            }
            auto hit = host_.Tap(*object);
            // A tap that hit nothing is still a success, with "hit" null. A path there may name an
            // object other than the target, when something else took the tap.
            return {{"ok", true}, {"hit", hit ? json(*hit) : json(nullptr)}};
        }
        case Kind::TapAt: {
            auto hit = host_.TapAt(command.point);
            return {{"ok", true}, {"hit", hit ? json(*hit) : json(nullptr)}};
        }
        case Kind::Find: {
            ordered_json objects = ordered_json::array();
            // Unlike Resolve, this gathers each match by name or path, inactive ones included. No
            // match gives an empty list, not an error.
            ForEachObject(world_, [&](engine::GameObject& o) {
                if (o.name() == command.target || o.Path() == command.target) {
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
        case Kind::Get: {
            engine::GameObject* object = Resolve(world_, command.target);
            if (object == nullptr) {
                throw Error("no active object '" + command.target + "'");
            }
            return {{"ok", true}, {"value", host_.GetField(*object, command.component, command.field)}};
        }
        case Kind::Tree: {
            ordered_json roots = ordered_json::array();
            for (size_t i = 0; i < world_.rootCount(); ++i) {
                roots.push_back(Tree(*world_.GetRoot(i)));
            }
            return {{"ok", true}, {"scene", world_.sceneName()}, {"roots", std::move(roots)}};
        }
        case Kind::Prefs:
            return {{"ok", true}, {"prefs", StoreSnapshot::Take()}};
        case Kind::Screenshot:
            if (command.path.empty()) {
                // `png` must stay alive while it is encoded, because the string_view only borrows
                // its bytes.
                std::vector<uint8_t> png = host_.ScreenshotPng();
                return {{"ok", true},
                        {"png", "data:image/png;base64," +
                                    engine::Base64::Encode(std::string_view(
                                        reinterpret_cast<const char*>(png.data()), png.size()))}};
            }
            host_.Screenshot(command.path);
            return {{"ok", true}, {"path", command.path}};
        case Kind::WebView:
            return {{"ok", true}, {"result", host_.EvaluateInWebView(command.script)}};
        case Kind::Board:
            return BoardCommand::Answer(world_);
        case Kind::Focus:
            host_.SetVisible(command.visible);
            return {{"ok", true}};
        case Kind::Key:
            host_.PressKey(command.key);
            return {{"ok", true}};
        case Kind::Quit:
            // Only raises the flag, so this command still gets its answer; the caller learns of it
            // from quitRequested.
            quit_ = true;
            return {{"ok", true}};
    }
    throw Error("unknown command");
}

}  // namespace app
