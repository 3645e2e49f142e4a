/*
 * Turns one line of text into a checked command, or throws Error with a message fit for the
 * answer. The text is parsed as JSON of bounded depth, then the "cmd" string picks a branch, which
 * fetches its own values through helpers that throw when one is missing or of the wrong type. A
 * key the chosen branch does not read is ignored. No state is kept between lines.
 */
#include "app/AutomationCommand.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/serial/JsonDepth.h"

namespace app {
namespace {

using nlohmann::json;
using Error = AutomationCommand::Error;

// The reference points into `command`, so it holds only while that object lives unchanged. A key
// whose value is null counts as present; the caller's type check turns it down.
const json& Required(const json& command, const char* key) {
    auto it = command.find(key);
    if (it == command.end()) {
        throw Error(std::string("missing \"") + key + "\"");
    }
    return *it;
}

std::string RequiredString(const json& command, const char* key) {
    const json& value = Required(command, key);
    if (!value.is_string()) {
        throw Error(std::string("\"") + key + "\" must be a string");
    }
    return value.get<std::string>();
}

// The farthest off the screen a tap may land, in pixels; beyond it a position is a mistake.
constexpr double kMaxTapOffset = 1'000'000;

// The tests run left to right, so the elements are not touched until the value is known to be an
// array of two. Negative and fractional positions pass: [-5, 10.5] is accepted, [1000001, 0] is
// not.
glm::vec2 ScreenPoint(const json& at) {
    auto coordinate = [](const json& v) {
        return v.is_number() && std::abs(v.get<double>()) <= kMaxTapOffset;
    };
    if (!at.is_array() || at.size() != 2 || !coordinate(at[0]) || !coordinate(at[1])) {
        throw Error("\"at\" must be [x, y] in screen pixels");
    }
    return {at[0].get<float>(), at[1].get<float>()};
}

}  // namespace

AutomationCommand AutomationCommand::Parse(const std::string& line) {
    json command;
    try {
        // The catch for parse_error must stand before the one for json::exception, its base class,
        // or a syntax error would be answered with the library's own text.
        command = engine::ParseJsonBounded<json>(line);
    } catch (const json::parse_error&) {
        throw Error("not JSON");
    } catch (const json::exception& e) {
        // A number too large for a double.
        throw Error(e.what());
    } catch (const engine::JsonTooDeep& e) {
        throw Error(e.what());
    }
    if (!command.is_object()) {
        throw Error("a command is a JSON object");
    }
    AutomationCommand parsed;
    const std::string cmd = RequiredString(command, "cmd");
    if (cmd == "step") {
        const json& frames = Required(command, "frames");
        // A count written as 3.0 is refused, since it parses as a floating-point number. An
        // unsigned value too large for long long, such as 18446744073709551615, converts to -1 and
        // fails the lower bound.
        if (!frames.is_number_integer() || frames.get<long long>() < 0 ||
            frames.get<long long>() > kMaxFrames) {
            throw Error("\"frames\" must be a whole number from 0 to 1000000");
        }
        parsed.kind = Kind::Step;
        parsed.frames = frames.get<int64_t>();
    } else if (cmd == "wait") {
        const json& seconds = Required(command, "seconds");
        if (!seconds.is_number() || !(seconds.get<double>() >= 0) || seconds.get<double>() > kMaxSeconds) {
            throw Error("\"seconds\" must be a number from 0 to 86400");
        }
        parsed.kind = Kind::Wait;
        parsed.seconds = seconds.get<double>();
    } else if (cmd == "tap" && command.contains("at")) {
        // This branch is tested before the tap by name, so a tap with both "at" and "target" goes
        // to the point.
        parsed.kind = Kind::TapAt;
        parsed.point = ScreenPoint(command["at"]);
    } else if (cmd == "tap" || cmd == "find") {
        parsed.kind = cmd == "tap" ? Kind::Tap : Kind::Find;
        parsed.target = RequiredString(command, "target");
    } else if (cmd == "get") {
        parsed.kind = Kind::Get;
        parsed.target = RequiredString(command, "target");
        parsed.component = RequiredString(command, "component");
        parsed.field = RequiredString(command, "field");
    } else if (cmd == "tree") {
        parsed.kind = Kind::Tree;
    } else if (cmd == "prefs") {
        parsed.kind = Kind::Prefs;
    } else if (cmd == "screenshot") {
        parsed.kind = Kind::Screenshot;
        // Without a path the picture comes back in the answer (a page has no files to hand over).
        if (command.contains("path")) {
            parsed.path = RequiredString(command, "path");
            // The driver takes an empty path to mean that none was given, so one sent explicitly
            // must not get through.
            if (parsed.path.empty()) {
                throw Error("\"path\" is empty");
            }
        }
    } else if (cmd == "webview") {
        parsed.kind = Kind::WebView;
        parsed.script = RequiredString(command, "script");
    } else if (cmd == "board") {
        parsed.kind = Kind::Board;
    } else if (cmd == "focus") {
        const json& visible = Required(command, "visible");
        if (!visible.is_boolean()) {
            throw Error("\"visible\" must be true or false");
        }
        parsed.kind = Kind::Focus;
        parsed.visible = visible.get<bool>();
    } else if (cmd == "key") {
        parsed.kind = Kind::Key;
        parsed.key = RequiredString(command, "key");
    } else if (cmd == "quit") {
        parsed.kind = Kind::Quit;
    } else {
        throw Error("unknown command '" + cmd + "'");
    }
    return parsed;
}

}  // namespace app
