#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include <glm/vec2.hpp>

namespace app {

// One line of the automation channel, read and checked before anything of it runs: every value a
// command needs is present and of its type and range. Touches nothing of the game.
struct AutomationCommand {
    enum class Kind {
        Step,
        Wait,
        Tap,
        TapAt,
        Find,
        Get,
        Tree,
        Prefs,
        Screenshot,
        WebView,
        Board,
        Focus,
        Key,
        Quit
    };

    // What the answer's "error" says about a line that is not a command.
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // The most frames one step or wait may run.
    static constexpr int64_t kMaxFrames = 1'000'000;
    // The longest wait, in game seconds.
    static constexpr double kMaxSeconds = 86400;

    // Throws Error.
    static AutomationCommand Parse(const std::string& line);

    Kind kind = Kind::Tree;
    int64_t frames = 0;     // step: 0 .. kMaxFrames
    double seconds = 0;     // wait: 0 .. kMaxSeconds
    std::string target;     // tap, find, get: a name or a path
    glm::vec2 point{0.0f};  // tap at a point: screen pixels
    std::string component;  // get
    std::string field;      // get
    std::string path;       // screenshot
    std::string script;     // webview
    bool visible = true;    // focus
    std::string key;        // key: SDL's name of the key
};

}  // namespace app
