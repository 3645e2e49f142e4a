#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

namespace app {

// What the automation driver needs from the running game beyond the scene itself.
class AutomationHost {
public:
    virtual ~AutomationHost() = default;
    // Runs whole frames at the fixed step; throws std::runtime_error when it has to stop early
    // (its wall-time bound, a signal to end the game), after the frames it ran.
    virtual void AdvanceFrames(int64_t frames) = 0;
    virtual double FixedStep() const = 0;
    // A press and release at the centre of `target`, through the real raycast; the path of the
    // object that took the tap, or nothing when the tap hit nothing.
    virtual std::optional<std::string> Tap(engine::GameObject& target) = 0;
    // The same at a point of the screen, in pixels from the top-left corner. A host without a
    // screen of its own (a test's, a fuzzer's) refuses it.
    virtual std::optional<std::string> TapAt(glm::vec2 point) {
        (void)point;
        throw std::runtime_error("this host has no screen to tap at a point");
    }
    // What the window system would send, through the path its own events take: the window
    // gaining or losing the focus, a key (by SDL's name) pressed and released. A host without a
    // window system of its own refuses them.
    virtual void SetVisible(bool visible) {
        (void)visible;
        throw std::runtime_error("this host has no window events");
    }
    virtual void PressKey(const std::string& name) {
        (void)name;
        throw std::runtime_error("this host has no keyboard");
    }
    // Adds what the presentation knows (text, fill, rect in screen pixels, component names).
    virtual void Describe(engine::GameObject& object, nlohmann::ordered_json& out) = 0;
    // A serialized field's value; throws std::runtime_error with a message when there is none.
    virtual nlohmann::json GetField(engine::GameObject& object, const std::string& component,
                                    const std::string& field) = 0;
    // Throws std::runtime_error when the picture cannot be made or saved.
    virtual void Screenshot(const std::string& path) = 0;
    // The last frame as a PNG file's bytes; throws std::runtime_error when there is none.
    virtual std::vector<uint8_t> ScreenshotPng() { throw std::runtime_error("this host draws no pictures"); }
    // Runs a script in the open web page and returns its JSON result; throws when no page is open
    // or the script fails.
    virtual nlohmann::json EvaluateInWebView(const std::string& script) = 0;
    // The same for a host that cannot wait for the page inside one command (the browser, whose page
    // answers between frames): `done` gets the result, or the error text, from a later frame. By
    // default it waits, through EvaluateInWebView.
    virtual void EvaluateInWebViewLater(
        const std::string& script,
        std::function<void(const nlohmann::json* result, const std::string& error)> done) {
        try {
            nlohmann::json result = EvaluateInWebView(script);
            done(&result, {});
        } catch (const std::exception& e) {
            done(nullptr, e.what());
        }
    }
};

}  // namespace app
