// Fuzz target for the automation channel's command reader (README: "--automation"). Build and
// run: see README.md beside this file.
//
// Input: lines, each one command as a tester would send it. Every line goes through
// AutomationCommand::Parse, whose result must keep every value in its range, and through the
// driver with a host that only records what it was asked, over a small scene. The harness traps
// unless every answer is one JSON object with a boolean "ok", and a line the parser refuses is
// answered with exactly the parser's error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/AutomationCommand.h"
#include "app/AutomationDriver.h"
#include "app/AutomationHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"

#include "FuzzCheck.h"

using app::AutomationCommand;
using nlohmann::json;

namespace {

using fuzz::Check;

// Runs nothing: a step of a million frames costs no more than one of none.
class RecordingHost final : public app::AutomationHost {
public:
    void AdvanceFrames(int64_t frames) override {
        Check(frames >= 0 && frames <= AutomationCommand::kMaxFrames);
        framesAsked += frames;
    }
    double FixedStep() const override { return 1.0 / 60; }
    std::optional<std::string> Tap(engine::GameObject& target) override { return target.Path(); }
    std::optional<std::string> TapAt(glm::vec2) override { return std::nullopt; }
    void Describe(engine::GameObject&, nlohmann::ordered_json& out) override { out["text"] = "Play"; }
    json GetField(engine::GameObject&, const std::string& component, const std::string& field) override {
        if (component != "Text") {
            throw std::runtime_error("no component " + component);
        }
        return field;
    }
    void Screenshot(const std::string&) override {}
    json EvaluateInWebView(const std::string&) override { throw std::runtime_error("no page is open"); }

    int64_t framesAsked = 0;
};

void CheckParsed(const AutomationCommand& command) {
    using Kind = AutomationCommand::Kind;
    Check(command.frames >= 0 && command.frames <= AutomationCommand::kMaxFrames);
    Check(std::isfinite(command.seconds) && command.seconds >= 0 &&
          command.seconds <= AutomationCommand::kMaxSeconds);
    Check(command.kind == Kind::Step || command.frames == 0);
    Check(command.kind == Kind::Wait || command.seconds == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::World* world = [] {
        engine::Log::SetStderrEnabled(false);
        engine::PlayerPrefs::OpenInMemory();
        auto* w = new engine::World();
        auto* canvas = engine::GameObject::Create("Canvas");
        engine::GameObject::Create("Play", canvas)->SetActive(false);
        engine::GameObject::Create("Play", engine::GameObject::Create("Menu", canvas));
        return w;
    }();
    RecordingHost host;
    app::AutomationDriver driver(*world, host);

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= input.size()) {
        const size_t end = std::min(input.find('\n', start), input.size());
        const std::string line(input.substr(start, end - start));
        start = end + 1;

        std::optional<std::string> refused;
        try {
            CheckParsed(AutomationCommand::Parse(line));
        } catch (const AutomationCommand::Error& e) {
            refused = e.what();
            Check(!refused->empty());
        }
        const json answer = json::parse(driver.Handle(line), nullptr, false);
        Check(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean());
        if (refused) {
            Check(answer == json({{"ok", false}, {"error", *refused}}));
        } else if (answer["ok"] == false) {
            Check(answer.size() == 2 && answer["error"].is_string());
        }
    }
    return 0;
}
