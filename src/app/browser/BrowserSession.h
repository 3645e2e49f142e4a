#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "app/AutomationDriver.h"
#include "app/CommandLine.h"

namespace engine {
class World;
class InputModule;
}  // namespace engine

namespace app {

class Autoplayer;

// The game in a web page: one frame per animation frame of the browser, in real time (or at the
// fixed step for an autoplay, or only as commands ask under --automation); the automation channel
// as window.stockroom.command(line); the page's safe area; the store's flush.
class BrowserSession {
public:
    using Step = std::function<void(float dt)>;
    using ScriptDone = std::function<void(const nlohmann::json* result, const std::string& error)>;

    BrowserSession(engine::World& world, engine::InputModule& input, AutomationHost& host,
                   const Options& options, Step step);
    ~BrowserSession();
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    // The session the page's callbacks reach; one per page.
    static BrowserSession* Current();

    // Starts the frame loop and the page's hooks.
    void Begin();
    // One animation frame.
    void Frame();
    // One line of the automation channel; `id` names the page's promise its answer settles.
    void Command(int id, const std::string& line);
    // A script for the cash-out page whose answer arrives on a later frame, within `bound` seconds.
    void WaitForScript(double bound, std::function<void(ScriptDone)> start, ScriptDone done);

private:
    struct WaitingScript;

    void SyncSafeArea();
    void Stop();

    engine::World& world_;
    engine::InputModule& input_;
    AutomationHost& host_;
    const Options& options_;
    Step step_;
    AutomationDriver driver_;
    std::unique_ptr<Autoplayer> player_;
    double lastMs_ = 0;
    glm::ivec2 syncedSize_{0, 0};
    bool stopped_ = false;
    std::vector<std::shared_ptr<WaitingScript>> scripts_;
};

}  // namespace app
