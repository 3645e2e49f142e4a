#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AutomationHost.h"
#include "app/CommandLine.h"
#include "app/RunRecord.h"

namespace engine {
class World;
class InputModule;
class RenderBackend;
class RenderPass;
class OffscreenRenderBackend;
class WindowRenderBackend;
class NullRenderBackend;
class AudioSystem;
}  // namespace engine

namespace app {

class GamePause;
class RunRecorder;
class RunReplayer;
class SyntheticEvents;

// The running game: sets up directories, the player's data, the outside SDKs, the world with its
// input and rendering, opens the first scene and runs the frame loop (window, headless or under
// automation).
class App : public AutomationHost {
public:
    explicit App(Options options);
    ~App() override;

    // The exit status of an autoplay whose checks found a fault.
    static constexpr int kAutoplayFault = 3;

    // Returns the process exit status.
    int Run();

    // AutomationHost
    void AdvanceFrames(int64_t frames) override;
    double FixedStep() const override { return options_.dt; }
    std::optional<std::string> Tap(engine::GameObject& target) override;
    std::optional<std::string> TapAt(glm::vec2 point) override;
    void SetVisible(bool visible) override;
    void PressKey(const std::string& name) override;
    void Describe(engine::GameObject& object, nlohmann::ordered_json& out) override;
    nlohmann::json GetField(engine::GameObject& object, const std::string& component,
                            const std::string& field) override;
    void Screenshot(const std::string& path) override;
    std::vector<uint8_t> ScreenshotPng() override;
    nlohmann::json EvaluateInWebView(const std::string& script) override;

#ifdef __EMSCRIPTEN__
    // Starts the game in the page's frame loop and returns at once: 0, or the exit status of a
    // start that failed. The App then lives as long as the page.
    int RunInBrowser();
    void EvaluateInWebViewLater(
        const std::string& script,
        std::function<void(const nlohmann::json* result, const std::string& error)> done) override;
#endif

private:
    // Everything before the frame loop: nothing, or the exit status of a start that failed.
    std::optional<int> Start();
    // Everything after it: the record's end and the screenshot asked for; the exit status.
    int Finish(int status);
    bool SetUp();
    static constexpr const char* kFirstScene = "Loading";
    // The longest a webview command waits for the page, within the command's own bound.
    static constexpr double kScriptWaitSeconds = 20;

    bool OpenFirstScene();
    void StepOnce(float dt);
    // The frames --frames, else `seconds` of fixed steps, ask for; none when neither is set.
    std::optional<int64_t> FrameLimit(std::optional<float> seconds) const;
    int RunHeadless();
    int RunWindow();
    int RunAutomation();
    int RunAutoplay();
    // Reads the record of --replay and takes its settings; 0, or the exit status of a refusal.
    int LoadReplay();
    // Starts --record or --replay on the set-up world, their clock included; false on failure.
    bool StartRecordOrReplay();
    int RunReplay();

    Options options_;
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<GamePause> pause_;
    std::unique_ptr<SyntheticEvents> events_;
    std::unique_ptr<engine::InputModule> input_;
    std::unique_ptr<engine::OffscreenRenderBackend> offscreen_;
    std::unique_ptr<engine::WindowRenderBackend> window_;
    std::unique_ptr<engine::NullRenderBackend> discard_;
    std::unique_ptr<engine::RenderPass> renderPass_;
    std::unique_ptr<RunRecorder> recorder_;
    std::optional<RunRecord> replay_;
    std::unique_ptr<RunReplayer> replayer_;
    std::filesystem::path replayScratch_;  // a replay's own data directory, removed at the end
#ifdef __EMSCRIPTEN__
    void BrowserFrame();
    std::unique_ptr<class BrowserSession> browser_;
#endif
};

}  // namespace app
