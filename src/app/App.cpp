#include "app/App.h"

#include <cxxabi.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "ads/EventsFile.h"
#include "ads/LocalAdRevenueSdk.h"
#include "ads/LocalAnalyticsSdk.h"
#include "ads/LocalAttributionSdk.h"
#include "ads/Sdks.h"
#include "ads/TestAdNetwork.h"
#include "ads/TestAdOverlay.h"
#include "app/AutomationDriver.h"
#include "app/AutoplayReport.h"
#ifdef __EMSCRIPTEN__
#include "app/browser/BrowserSession.h"
#include "engine/webview/browser/IframeWebView.h"
#endif
#include "app/Autoplayer.h"
#include "app/BoardCommand.h"
#include "app/GamePause.h"
#include "app/LineReader.h"
#include "app/RunRecorder.h"
#include "app/RunReplayer.h"
#include "app/StartFailureReport.h"
#include "app/StoreSnapshot.h"
#include "app/SyntheticEvents.h"
#include "board/BoardPreview.h"
#include "cashout/LocalWebView.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/SceneFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/platform/Directories.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqlitePrefsStore.h"
#include "engine/render/Font.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/ScenePictures.h"
#include "engine/render/Screen.h"
#include "engine/render/WindowRenderBackend.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RenderPass.h"
#include "engine/ui/Text.h"
#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"
#include "engine/util/RandomStreams.h"
#include "services/DataControl.h"

namespace app {
namespace {

// Set by the signal handler and polled by the frame loops, since a handler may do little more than
// write a flag of this type. It is not reset, so one signal ends whichever loop is running and Run
// still goes on to finish the record and the screenshot.
volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

// Prefers the registered class name. Otherwise it demangles the C++ type name and keeps what
// follows the last "::", so "engine::Text" becomes "Text"; if demangling fails, the raw name goes
// through the same cut.
std::string ShortTypeName(const engine::Component& c) {
    if (const engine::ClassInfo* info = engine::ClassRegistry::Of(c)) {
        return info->name();
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(c).name();
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts the null left by a failure.
    std::free(demangled);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// "20 s", "0.5 s": a wall-time bound as an error names it.
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    // Pictures still decoding for a screen that will never show are not waited for.
    if (world_) {
        engine::AssetCatalogue::Of(world_->context()).CancelPrefetches();
    }
    // The recorded run's clock reads the world, so it goes before the world does.
    if (recorder_ || replay_ || options_.clockMs) {
        stockroom::DataControl::SetClock(nullptr);
    }
    replayer_.reset();
    recorder_.reset();
    renderPass_.reset();
    discard_.reset();
    input_.reset();
    events_.reset();
    pause_.reset();
    // Its objects first, then the run's services it owns (the SDKs, the store, ...) in reverse of
    // their making: the objects may still talk to them as they go.
    world_.reset();
    audio_.reset();
    if (!replayScratch_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(replayScratch_, ignored);
    }
}

bool App::SetUp() {
    // First: the world owns the run's services that the lines below set up.
    world_ = std::make_unique<engine::World>();
    if (!options_.assetsDir.empty()) {
        engine::Directories::SetAssets(options_.assetsDir);
    }
    if (!options_.dataDir.empty()) {
        engine::Directories::SetData(options_.dataDir);
    }
    if (auto cache = CacheDirOf(options_); !cache.empty()) {
        engine::Directories::SetCache(cache);
    }
    if (!std::filesystem::is_directory(engine::Directories::Assets())) {
        engine::Log::Error("the assets directory " + engine::Directories::Assets().string() +
                           " does not exist; give it with --assets DIR");
        return false;
    }
    engine::AssetCatalogue::Main().SetRoot(engine::Directories::Assets());
    // The first scene's pictures (the menu's large background) decode while the game sets up.
    if (!options_.boardPreview) {
        engine::ScenePictures::Prefetch(kFirstScene, engine::AssetCatalogue::Main());
    }
    try {
        engine::PlayerPrefs::Open(engine::Directories::Data());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("cannot open the player's data: ") + e.what());
        return false;
    }
    // Texts without a font of their own use the game's body font.
    auto bodyFont = engine::Directories::Assets() / "fonts" / "Quicksand-Bold.ttf";
    if (std::filesystem::exists(bodyFont)) {
        engine::Font::SetDefault(engine::Font::LoadFile(bodyFont.string()));
    } else {
        engine::Log::Error("the body font " + bodyFont.string() + " is missing; texts will not be drawn");
    }
    // Every stream of the run derives from one seed, so a clock-seeded run can be repeated too.
    engine::RandomStreams::Seed(options_.seed.value_or(engine::RandomStreams::ClockSeed()));
    stockroom::EventsFile::SetPath(engine::Directories::Data() / "events.jsonl");

    engine::SceneFiles::Install(*world_);
    stockroom::TestAdNetwork::Settings adSettings;
    adSettings.fillRate = options_.adFill.value_or(adSettings.fillRate);
    adSettings.loadLatency = options_.adLatency.value_or(adSettings.loadLatency);
    adSettings.countdown = options_.adCountdown.value_or(adSettings.countdown);
    auto adNetwork = std::make_unique<stockroom::TestAdNetwork>(
        adSettings, engine::RandomStreams::SeedOf(stockroom::TestAdNetwork::kRandomStream));
    adNetwork->SetOverlay(std::make_unique<stockroom::TestAdOverlay>());
    stockroom::Sdks::Install(std::move(adNetwork), std::make_unique<stockroom::LocalAttributionSdk>(),
                             std::make_unique<stockroom::LocalAnalyticsSdk>(),
                             std::make_unique<stockroom::LocalAdRevenueSdk>());

    input_ = std::make_unique<engine::InputModule>(*world_);
    if (options_.headless) {
        auto size = options_.screen.value_or(
            std::make_pair(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight));
        engine::Screen::SetSize(size.first, size.second);
    } else {
        try {
            engine::WindowOptions windowOptions;
            windowOptions.renderer = options_.renderer;
            windowOptions.icon = engine::Directories::Assets() / "icons" / "window.png";
            if (options_.screen) {
                windowOptions.width = options_.screen->first;
                windowOptions.height = options_.screen->second;
            }
            window_ = std::make_unique<engine::WindowRenderBackend>(windowOptions);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("cannot open a window (") + e.what() +
                               "); run with --headless where there is no display");
            return false;
        }
        input_->SetEventPump([this] { window_->PumpEvents(input_.get()); });
    }
    // Headless runs never touch a sound device; a window falls back to silence when it has none.
    // The device opens in the background once the window is up, so its probe does not hold up the
    // window's start.
    audio_ = std::make_unique<engine::AudioSystem>(options_.headless ? engine::AudioSystem::Mode::Silent
                                                                     : engine::AudioSystem::Mode::Auto);
    pause_ = std::make_unique<GamePause>(*world_, audio_.get());
    events_ =
        std::make_unique<SyntheticEvents>(window_.get(), [this](bool seen) { pause_->SetVisible(seen); });
    if (window_) {
        window_->SetVisibilityHandler([this](bool seen) { pause_->SetVisible(seen); });
    } else {
        input_->SetEventPump([this] { events_->Pump(); });
    }
    if (options_.safeArea) {
        const auto& a = *options_.safeArea;
        engine::Screen::SetSafeArea(engine::Rect{a[0], a[1], a[2], a[3]});
    }
    stockroom::LocalWebView::Settings page;
    page.browserPath = options_.browser;
    page.presentation = window_ ? stockroom::LocalWebView::Presentation::Window
                                : stockroom::LocalWebView::Presentation::Headless;
    page.windowWidth = engine::Screen::width();
    page.windowHeight = engine::Screen::height();
#ifdef __EMSCRIPTEN__
    // The page shows in a frame of its own over the game's canvas, not drawn by the game.
    page.presentation = stockroom::LocalWebView::Presentation::Headless;
    stockroom::LocalWebView::SetWebViewFactory(
        [] { return std::make_unique<engine::IframeWebView>(stockroom::LocalWebView::BindingName); });
    // Its files are copied from where the page's frame loads them, the game's own page/ folder.
    stockroom::LocalWebView::SetPageSource(engine::IframeWebView::ServedFolder());
#endif
    stockroom::LocalWebView::SetSettings(page);
    offscreen_ = std::make_unique<engine::OffscreenRenderBackend>();
    if (window_) {
        renderPass_ = std::make_unique<engine::RenderPass>(*world_, *window_);
    } else if (options_.autoplay || !options_.replay.empty()) {
        // A long autoplay or a replay builds every frame as always but draws none; a screenshot
        // draws the last.
        discard_ = std::make_unique<engine::NullRenderBackend>();
        renderPass_ = std::make_unique<engine::RenderPass>(*world_, *discard_);
    } else {
        renderPass_ = std::make_unique<engine::RenderPass>(*world_, *offscreen_);
    }
    return true;
}

bool App::OpenFirstScene() {
    if (options_.boardPreview) {
        try {
            stockroom::BuildBoardPreviewScene(*options_.boardPreview);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("cannot show the board preview: ") + e.what());
            return false;
        }
        return true;
    }
    // The loading scene opens the main scene "Game" once its bar is full. Its pictures have been
    // decoding since set-up began; its first frame waits for them, so the first thing a player
    // sees is the loading screen itself, not its text on the camera's flat colour.
    engine::AssetCatalogue::Main().SettleArrivals();
    if (!world_->LoadSceneNow(kFirstScene)) {
        engine::Log::Error(std::string("cannot open the first scene '") + kFirstScene +
                           "'; see the lines above");
        return false;
    }
    return true;
}

// The recorder is told the step before the world takes it, so the record holds the exact dt of
// each frame, including the uneven ones of a window.
void App::StepOnce(float dt) {
    if (recorder_) {
        recorder_->BeforeStep(dt);
    }
    world_->Step(dt);
}

void App::AdvanceFrames(int64_t frames) {
    // The bound is on wall time, not game time, and uses the steady clock so that a change of the
    // system date does not move it. Both stop checks come before a frame: a step in progress is
    // not cut short, and frames already run stay run when this throws.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.commandTimeout);
    for (int64_t i = 0; i < frames; ++i) {
        if (stopRequested) {
            throw std::runtime_error("stopped by a signal after " + std::to_string(i) + " frame(s)");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("stopped at the command's bound of " +
                                     SecondsText(options_.commandTimeout) + " of wall time, after " +
                                     std::to_string(i) + " of " + std::to_string(frames) + " frame(s)");
        }
        StepOnce(options_.dt);
    }
}

// The tap goes to a point, not to the object itself. If something covers the target there, that is
// what the raycast finds, and its path is returned so the caller can tell the difference.
std::optional<std::string> App::Tap(engine::GameObject& target) {
    engine::Canvas::UpdateCanvases(*world_);
    auto point = engine::Canvas::ScreenPointOf(target);
    if (!point) {
        throw std::runtime_error("'" + target.Path() + "' is not drawn by any canvas");
    }
    return TapAt(*point);
}

// Returns the path of what lies under the point, or nothing when the ray hits no object; the tap
// is sent in both cases. Canvases are updated first so that changes made since the last frame
// count in the raycast.
std::optional<std::string> App::TapAt(glm::vec2 point) {
    engine::Canvas::UpdateCanvases(*world_);
    auto hit = engine::Raycaster::Raycast(*world_, point);
    // Named before the tap is handled: a tap on a close button destroys what it hit.
    std::optional<std::string> hitPath;
    if (hit && hit->gameObject != nullptr) {
        hitPath = hit->gameObject->Path();
    }
    input_->Tap(point);
    StepOnce(options_.dt);  // the tap is handled in the next frame's input phase
    return hitPath;
}

void App::SetVisible(bool visible) {
    events_->Focus(visible);
    StepOnce(options_.dt);  // taken in the next frame's input phase, as the window's own are
}

void App::PressKey(const std::string& name) {
    events_->Key(name);
    StepOnce(options_.dt);
}

// Adds to the JSON it is given. Text and fill appear only for objects with those components, and
// the rectangle only for objects under a root canvas.
void App::Describe(engine::GameObject& object, nlohmann::ordered_json& out) {
    if (auto* text = object.GetComponent<engine::Text>()) {
        out["text"] = text->text();
    }
    if (auto* image = object.GetComponent<engine::Image>()) {
        out["fill"] = image->fillAmount();
    }
    engine::Canvas::UpdateCanvases(*world_);
    if (engine::Canvas* root = engine::Canvas::RootCanvasOf(object)) {
        engine::Rect r = object.transform().rect();
        glm::mat4 m = engine::Canvas::CanvasMatrix(object, *root);
        // The bounds start inverted, so the first corner replaces both. All four corners are taken
        // because under a rotation two opposite ones need not be the extremes.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (glm::vec2 corner :
             {r.min(), r.max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
            glm::vec2 screen = engine::Canvas::CanvasToScreen(glm::vec2(m * glm::vec4(corner, 0, 1)));
            lo = glm::min(lo, screen);
            hi = glm::max(hi, screen);
        }
        // Given as the lowest corner followed by the size: bounds from (100, 200) to (300, 250)
        // become 100, 200, 200, 50.
        out["rect"] = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (size_t i = 0; i < object.componentCount(); ++i) {
        components.push_back(ShortTypeName(*object.GetComponentAt(i)));
    }
    out["components"] = std::move(components);
}

// Accepts the class's short or qualified name and answers from the first component that matches,
// so a second one of the same class cannot be reached. Components of unregistered classes are
// passed over.
nlohmann::json App::GetField(engine::GameObject& object, const std::string& component,
                             const std::string& field) {
    for (size_t i = 0; i < object.componentCount(); ++i) {
        const engine::Component& c = *object.GetComponentAt(i);
        const engine::ClassInfo* info = engine::ClassRegistry::Of(c);
        if (info != nullptr && (info->name() == component || info->qualifiedName() == component)) {
            return info->GetJson(c, field);  // throws, naming the class, when it has no such field
        }
    }
    throw std::runtime_error("'" + object.Path() + "' has no component " + component);
}

std::vector<uint8_t> App::ScreenshotPng() {
    offscreen_->Submit(renderPass_->lastFrame());
    std::string error;
    std::vector<uint8_t> png = offscreen_->EncodePng(error);
    if (png.empty()) {
        throw std::runtime_error("cannot make a screenshot: " + error);
    }
    return png;
}

void App::Screenshot(const std::string& path) {
    // File calls that take C strings would end the path at the NUL and so name another file.
    if (path.find('\0') != std::string::npos) {
        throw std::runtime_error("a screenshot path may not hold a NUL byte");
    }
    // Submits the frame the pass built last, without stepping the game, so taking a picture does
    // not change the run.
    offscreen_->Submit(renderPass_->lastFrame());
    if (!offscreen_->SavePng(path)) {
        throw std::runtime_error("cannot save a screenshot to " + path);
    }
}

nlohmann::json App::EvaluateInWebView(const std::string& script) {
    stockroom::LocalWebView* host = stockroom::LocalWebView::I.Get();
    if (host == nullptr || !host->IsOpen()) {
        throw std::runtime_error("no page is open");
    }
    // The page may answer after this command gave up, or be told of its end when the view
    // closes: the answer lives as long as the callback, not only as long as this frame.
    auto answer = std::make_shared<std::optional<engine::WebViewScriptResult>>();
    // The callback owns a share of the answer and captures nothing of this frame, so a late call
    // writes into memory that is still alive.
    host->EvaluateForResult(script, [answer](const engine::WebViewScriptResult& r) { *answer = r; });
    // The page answers through the browser; keep the game running until it does, within bounds.
    const double bound = std::min(kScriptWaitSeconds, options_.commandTimeout);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(bound);
    while (!*answer && !stopRequested && std::chrono::steady_clock::now() < deadline) {
        StepOnce(options_.dt);
        // The short pause leaves processor time to the browser instead of spinning through frames;
        // it is skipped once the answer is in.
        if (!*answer) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (!*answer) {
        throw std::runtime_error("the page did not answer within " + SecondsText(bound));
    }
    // A script that failed in the page did answer, so its own error is passed on, apart from the
    // timeout above.
    if (!(*answer)->ok) {
        throw std::runtime_error((*answer)->error);
    }
    return (*answer)->value;
}

// An explicit frame count wins over seconds, and an empty result means no limit.
std::optional<int64_t> App::FrameLimit(std::optional<float> seconds) const {
    if (options_.frames) {
        return *options_.frames;
    }
    if (seconds) {
        // Rounds up so the run covers at least the time asked for: 1 s at a dt of 0.3 gives 3.33,
        // hence 4 frames. The small subtraction keeps a quotient a hair above a whole number, such
        // as 50.0000005, from costing an extra frame.
        return static_cast<int64_t>(std::ceil(*seconds / options_.dt - 1e-6));
    }
    return std::nullopt;
}

int App::RunHeadless() {
    // Without --frames or --seconds a headless run goes on until it is stopped, except one that
    // was asked for a screenshot: that one runs a second of game time, then takes it.
    std::optional<float> seconds = options_.seconds;
    if (!options_.frames && !seconds && !options_.screenshot.empty()) {
        seconds = 1.0f;
    }
    const std::optional<int64_t> frames = FrameLimit(seconds);
    for (int64_t i = 0; !stopRequested && (!frames || i < *frames); ++i) {
        // Fixed steps with no sleeping, so game time runs as fast as the machine allows. The loop
        // condition is tested first, so a limit of zero runs no frame.
        StepOnce(options_.dt);
    }
    return 0;
}

int App::RunWindow() {
    using Clock = std::chrono::steady_clock;
    // Steps here follow the real time between frames, unlike the other modes, which use a fixed or
    // a recorded dt.
    auto last = Clock::now();
    int64_t frame = 0;
    double elapsed = 0;
    while (!stopRequested && !window_->closeRequested()) {
        auto now = Clock::now();
        // A long stall (a debugger, a dragged window) must not become one huge step.
        float dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
        last = now;
        StepOnce(dt);
        // Sums the clamped steps, so the seconds limit counts game time: a stall of 3 s adds only
        // 0.1.
        elapsed += dt;
        ++frame;
        // A frame rate set by the game caps the loop; the display's own pace applies below it.
        if (int fps = world_->targetFrameRate(); fps > 0) {
            // Counted from the start of the frame, so the work done is part of the interval: at 30
            // fps a frame that took 10 ms sleeps about 23 ms more, and one that overran does not
            // sleep.
            std::this_thread::sleep_until(
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
        }
        // Whichever limit is reached first ends the run. They are tested after the step, so at
        // least one frame runs once the loop is entered.
        if ((options_.frames && frame >= *options_.frames) ||
            (options_.seconds && elapsed >= *options_.seconds)) {
            break;
        }
    }
    return 0;
}

// Reads one command per line from standard input and writes one answer per line to standard
// output. Each answer is flushed at once, because a caller on a pipe waits for it before sending
// the next command.
int App::RunAutomation() {
    AutomationDriver driver(*world_, *this);
    LineReader input(STDIN_FILENO);
    while (!stopRequested && !driver.quitRequested() && !input.finished()) {
        std::optional<std::string> line;
        if (window_) {
            // Keep the window alive between commands.
            while (!(line = input.TryNext()) && !input.finished() && !window_->closeRequested() &&
                   !stopRequested) {
                StepOnce(options_.dt);
            }
            if (window_->closeRequested()) {
                break;
            }
        } else {
            // No frame runs while a headless game waits: what a command reported (the store, for
            // the kill test) is still all there is when the next one arrives.
            line = input.Next();
        }
        if (line && input.lastLineTooLong()) {
            // An overlong line is answered with an error and not dropped silently, so a caller
            // that counts one answer per command stays in step.
            std::cout << nlohmann::ordered_json{{"ok", false},
                                                {"error", "a command is longer than " +
                                                              std::to_string(LineReader::kMaxLineBytes) +
                                                              " bytes"}}
                             .dump()
                      << std::endl;
            continue;
        }
        // No line means the input ended or the wait was broken off, and the loop condition decides
        // what follows. Blank lines get no answer.
        if (!line || line->find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        std::cout << driver.Handle(*line) << std::endl;
    }
    return 0;
}

// Puts the record's settings into the options, so SetUp builds the run as it was recorded and has
// to come after this. Returns 0 to go on, 2 when the record or the data directory is refused, and
// 1 when no temporary directory can be made.
int App::LoadReplay() {
    try {
        replay_ = RunRecord::Read(options_.replay);
    } catch (const RunRecord::Error& e) {
        engine::Log::Error(e.what());
        return 2;
    }
    const RunRecord::Settings& s = replay_->settings;
    options_.seed = s.seed;
    options_.dt = s.dt;
    options_.screen = std::make_pair(s.screenWidth, s.screenHeight);
    if (s.safeArea) {
        options_.safeArea =
            std::vector<float>{s.safeArea->x, s.safeArea->y, s.safeArea->width, s.safeArea->height};
    }
    options_.boardPreview = s.boardPreview;
    options_.adFill = s.adFill;
    options_.adLatency = s.adLatency;
    options_.adCountdown = s.adCountdown;
    // The recorded run began from its own store: a replay starts one of its own and never
    // touches the player's.
    if (options_.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "stockroom-replay-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the string afterwards holds the name of
        // the directory it created.
        if (::mkdtemp(pattern.data()) == nullptr) {
            engine::Log::Error("cannot make a data directory for the replay under " +
                               std::filesystem::temp_directory_path().string());
            return 1;
        }
        // Remembered apart from the data directory option, so that the destructor removes only a
        // directory made here.
        replayScratch_ = pattern;
        options_.dataDir = pattern;
    } else if (std::error_code error; std::filesystem::exists(
                   std::filesystem::path(options_.dataDir) / engine::SqlitePrefsStore::kFileName, error)) {
        // Values already in such a store would not belong to the recorded starting state, so the
        // replay is refused before anything is opened.
        engine::Log::Error("--replay needs a data directory without a store; " + options_.dataDir +
                           " has one");
        return 2;
    }
    return 0;
}

bool App::StartRecordOrReplay() {
    RunRecord::Settings settings;
    if (replay_) {
        settings = replay_->settings;
        try {
            StoreSnapshot::Load(settings.prefs);
        } catch (const std::exception& e) {
            engine::Log::Error("the record " + options_.replay + " cannot be played: " + e.what());
            return false;
        }
        replayer_ = std::make_unique<RunReplayer>(*replay_, *world_, *input_);
    } else if (!options_.record.empty()) {
        const stockroom::TestAdNetwork::Settings ads;
        settings.seed = engine::RandomStreams::RunSeed();
        settings.dt = options_.dt;
        settings.screenWidth = engine::Screen::width();
        settings.screenHeight = engine::Screen::height();
        if (options_.safeArea) {
            const auto& a = *options_.safeArea;
            settings.safeArea = engine::Rect{a[0], a[1], a[2], a[3]};
        }
        settings.adFill = options_.adFill.value_or(ads.fillRate);
        settings.adLatency = options_.adLatency.value_or(ads.loadLatency);
        settings.adCountdown = options_.adCountdown.value_or(ads.countdown);
        settings.boardPreview = options_.boardPreview;
        settings.clockMs = options_.clockMs.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         std::chrono::system_clock::now().time_since_epoch())
                                                         .count());
        settings.prefs = StoreSnapshot::Take();
        try {
            recorder_ = std::make_unique<RunRecorder>(options_.record, settings, *world_, *input_);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            return false;
        }
        engine::Log::Info("recording the run to " + options_.record + " (seed " +
                          std::to_string(settings.seed) + ")");
    } else if (options_.clockMs) {
        settings.clockMs = *options_.clockMs;
    } else {
        return true;
    }
    // The date the game reads is the recorded (or given) start plus the time the run has run, so that a
    // replay reads the same dates whenever it plays.
    const auto start = std::chrono::system_clock::time_point(std::chrono::milliseconds(settings.clockMs));
    const engine::World* world = world_.get();
    stockroom::DataControl::SetClock([start, world] {
        return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                           std::chrono::duration<double>(world->unscaledTime()));
    });
    return true;
}

int App::RunReplay() {
    while (!stopRequested && !replayer_->done()) {
        // The replayer supplies each step's length, so uneven frames recorded in a window are
        // repeated as they were.
        StepOnce(replayer_->NextStep());
    }
    const RunRecord::End& recorded = replay_->end;
    // The loop can end early only through a stop signal. A partial run is not compared, since its
    // end state says nothing about the record's.
    if (!replayer_->done()) {
        engine::Log::Error("the replay was stopped at frame " + std::to_string(world_->frameCount()) +
                           " of " + std::to_string(recorded.frames));
        return 1;
    }
    // The final store and the final board are compared with the record's, and the differences of
    // both are gathered before reporting, so one failure shows everything that diverged.
    std::vector<std::string> differences = StoreSnapshot::Differences(recorded.prefs, StoreSnapshot::Take());
    nlohmann::ordered_json board = BoardCommand::Answer(*world_)["board"];
    if (board != recorded.board) {
        for (const auto& change : nlohmann::ordered_json::diff(recorded.board, board)) {
            // Each patch operation becomes a line of its own. Invalid UTF-8 in a text is replaced,
            // because the default handler would throw in the middle of the report.
            differences.push_back(
                "the board: " +
                change.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        }
    }
    if (!differences.empty()) {
        engine::Log::Error("the replay of " + options_.replay + " ended otherwise than its record, after " +
                           std::to_string(recorded.frames) + " frame(s):");
        for (const std::string& line : differences) {
            engine::Log::Error("  " + line);
        }
        return 1;
    }
    engine::Log::Info("the replay of " + options_.replay + " ended as recorded, after " +
                      std::to_string(recorded.frames) + " frame(s): the same store and the same board");
    return 0;
}

int App::RunAutoplay() {
    Autoplayer::Settings settings;
    settings.seed = engine::RandomStreams::RunSeed();
    settings.picks = options_.autoplayPicks;
    settings.mistakeRate = options_.autoplayMistakes.value_or(settings.mistakeRate);
    Autoplayer player(*world_, *input_, settings);
    std::unique_ptr<AutoplayReport> report;
    if (!options_.autoplayReport.empty()) {
        try {
            report = std::make_unique<AutoplayReport>(options_.autoplayReport, player, *world_, settings.seed,
                                                      settings.mistakeRate);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            return 1;
        }
    }
    const std::optional<int64_t> frames = FrameLimit(options_.seconds);
    engine::Log::Info("autoplay: seed " + std::to_string(settings.seed));
    // In a window the fixed steps keep the game's own pace, so a person can watch the play.
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    for (int64_t frame = 0; !stopRequested && !player.finished() && (!frames || frame < *frames); ++frame) {
        if (window_) {
            if (window_->closeRequested()) {
                break;
            }
            next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.dt));
            std::this_thread::sleep_until(next);
        }
        StepOnce(options_.dt);
        player.AfterFrame();
        if (report) {
            report->AfterFrame();
        }
    }
    if (report) {
        report->Finish();
    }
    engine::Log::Info("autoplay: " + std::to_string(world_->frameCount()) + " frames, " +
                      std::to_string(static_cast<int64_t>(world_->time())) + " s of play");
    std::cout << player.Summary() << std::endl;
    if (player.stats().violations > 0) {
        return kAutoplayFault;
    }
    return report && !report->ok() ? 1 : 0;
}

std::optional<int> App::Start() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (!options_.replay.empty()) {
        if (int refused = LoadReplay(); refused != 0) {
            return refused;
        }
    }
    {
        // A window run is often started from the desktop icon, where standard error goes nowhere.
        StartFailureReport startFailure;
        const bool window = !options_.headless && options_.replay.empty();
        if (!SetUp()) {
            startFailure.Failed(window);
            return 1;
        }
        if (!StartRecordOrReplay()) {
            startFailure.Failed(window);
            return replay_ ? 2 : 1;
        }
        if (!OpenFirstScene()) {
            startFailure.Failed(window);
            return 1;
        }
    }
    renderPass_->RenderNow();
    return std::nullopt;
}

int App::Run() {
    if (std::optional<int> failed = Start()) {
        return *failed;
    }
    int status = replay_               ? RunReplay()
                 : options_.automation ? RunAutomation()
                 : options_.autoplay   ? RunAutoplay()
                 : options_.headless   ? RunHeadless()
                                       : RunWindow();
    return Finish(status);
}

int App::Finish(int status) {
    if (recorder_ && !recorder_->Finish(BoardCommand::Answer(*world_)["board"])) {
        status = status == 0 ? 1 : status;
    }
    if (!options_.screenshot.empty()) {
        try {
            Screenshot(options_.screenshot);
            engine::Log::Info("screenshot saved to " + options_.screenshot);
        } catch (const std::exception& e) {
            engine::Log::Error(e.what());
            status = status == 0 ? 1 : status;
        }
    }
    return status;
}

#ifdef __EMSCRIPTEN__
int App::RunInBrowser() {
    if (std::optional<int> failed = Start()) {
        return *failed;
    }
    browser_ = std::make_unique<BrowserSession>(*world_, *input_, *this, options_,
                                                [this](float dt) { StepOnce(dt); });
    browser_->Begin();
    return 0;
}

void App::EvaluateInWebViewLater(
    const std::string& script,
    std::function<void(const nlohmann::json* result, const std::string& error)> done) {
    stockroom::LocalWebView* host = stockroom::LocalWebView::I.Get();
    if (host == nullptr || !host->IsOpen()) {
        done(nullptr, "no page is open");
        return;
    }
    const double bound = std::min(kScriptWaitSeconds, options_.commandTimeout);
    browser_->WaitForScript(
        bound,
        [host, script](BrowserSession::ScriptDone finish) {
            host->EvaluateForResult(script, [finish](const engine::WebViewScriptResult& r) {
                if (r.ok) {
                    finish(&r.value, {});
                } else {
                    finish(nullptr, r.error);
                }
            });
        },
        std::move(done));
}
#endif

}  // namespace app
