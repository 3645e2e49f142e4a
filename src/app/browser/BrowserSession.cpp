#include "app/browser/BrowserSession.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "app/Autoplayer.h"
#include "app/LineReader.h"
#include "engine/core/World.h"
#include "engine/prefs/browser/BrowserStoreSync.h"
#include "engine/render/Screen.h"
#include "engine/util/Log.h"
#include "engine/util/RandomStreams.h"

namespace app {
namespace {

BrowserSession* current = nullptr;

// clang-format off
// window.stockroom.command's promises, settled by id; the page learns of the channel once it is up.
EM_JS(void, InstallCommands, (), {
    const waiting = new Map();
    let next = 1;
    Module.stockroomCommand = line => new Promise(resolve => {
                                         const id = next++;
                                         waiting.set(id, resolve);
                                         const text = allocateUTF8(String(line));
                                         try {
                                             _stockroom_command(id, text);
                                         } finally {
                                             _free(text);
                                         }
                                     });
    Module.stockroomAnswer = (id, text) => {
        const resolve = waiting.get(id);
        if (resolve) {
            waiting.delete(id);
            resolve(text);
        }
    };
    if (typeof Module.onGameReady === "function") {
        Module.onGameReady();
    }
});

// What the benchmarks read: when each frame began and how long the game worked in it (the last
// 10000), and the size of the game's memory.
EM_JS(void, NoteFrame, (double startMs, double workMs), {
    const log = Module.stockroomFrameLog || (Module.stockroomFrameLog = []);
    log.push([startMs, workMs]);
    if (log.length > 10000) {
        log.splice(0, log.length - 10000);
    }
});

EM_JS(void, InstallMeasures, (), {
    Module.stockroomMemoryBytes = () => HEAP8.length;
    Module.stockroomFirstFrameMs = performance.now();
});

EM_JS(void, Answer, (int id, const char* text), { Module.stockroomAnswer(id, UTF8ToString(text)); });

EM_JS(void, GameEnded, (int status), {
    if (typeof Module.onGameEnded === "function") {
        Module.onGameEnded(status);
    }
});

// The page's safe-area insets in CSS pixels (env(safe-area-inset-*) read off a probe element the
// page keeps), as top, right, bottom, left; false when the page has no probe.
EM_JS(int, ReadSafeInsets, (float* out), {
    const probe = document.getElementById("safe-area-probe");
    if (!probe) {
        return 0;
    }
    const style = getComputedStyle(probe);
    const sides = [ style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft ];
    for (let i = 0; i < 4; ++i) {
        HEAPF32[(out >> 2) + i] = parseFloat(sides[i]) || 0;
    }
    return 1;
});

EM_JS(double, PixelRatio, (), { return window.devicePixelRatio || 1; });
// clang-format on

void OnAnimationFrame(void* session) {
    static_cast<BrowserSession*>(session)->Frame();
}

}  // namespace

struct BrowserSession::WaitingScript {
    double deadlineMs = 0;
    double bound = 0;
    ScriptDone done;
    bool answered = false;
};

BrowserSession::BrowserSession(engine::World& world, engine::InputModule& input, AutomationHost& host,
                               const Options& options, Step step)
    : world_(world),
      input_(input),
      host_(host),
      options_(options),
      step_(std::move(step)),
      driver_(world, host) {
    current = this;
}

BrowserSession::~BrowserSession() {
    if (current == this) {
        current = nullptr;
    }
}

BrowserSession* BrowserSession::Current() {
    return current;
}

void BrowserSession::Begin() {
    if (options_.autoplay) {
        Autoplayer::Settings settings;
        settings.seed = engine::RandomStreams::RunSeed();
        settings.picks = options_.autoplayPicks;
        player_ = std::make_unique<Autoplayer>(world_, input_, settings);
        engine::Log::Info("autoplay: seed " + std::to_string(settings.seed));
    }
    engine::BrowserStoreSync::Install();
    // The store as made or opened, before any frame, so a first visit's new store is kept too.
    engine::BrowserStoreSync::Flush();
    SyncSafeArea();
    InstallMeasures();
    InstallCommands();
    lastMs_ = emscripten_get_now();
    emscripten_set_main_loop_arg(OnAnimationFrame, this, 0, 0);
}

// The insets change only with the viewport (a rotation, a resize), which changes the screen's size.
void BrowserSession::SyncSafeArea() {
    const glm::ivec2 size(engine::Screen::width(), engine::Screen::height());
    if (options_.safeArea || size == syncedSize_) {
        return;  // given by hand, as on the command line, or read for this size already
    }
    syncedSize_ = size;
    float insets[4] = {0, 0, 0, 0};
    if (ReadSafeInsets(insets) == 0) {
        return;
    }
    const float ratio = static_cast<float>(PixelRatio());
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float top = insets[0] * ratio;
    const float right = insets[1] * ratio;
    const float bottom = insets[2] * ratio;
    const float left = insets[3] * ratio;
    // The safe area's origin is the lower-left corner.
    const engine::Rect area{left, bottom, std::max(0.0f, w - left - right), std::max(0.0f, h - top - bottom)};
    const engine::Rect now = engine::Screen::safeArea();
    if (now.x != area.x || now.y != area.y || now.width != area.width || now.height != area.height) {
        engine::Screen::SetSafeArea(area);
    }
}

void BrowserSession::Frame() {
    if (stopped_) {
        return;
    }
    // A hidden page pauses the game as a hidden window does: SDL reports the page's visibility as
    // the window's, and the game's pause holds its clocks and sound.
    const double nowMs = emscripten_get_now();
    SyncSafeArea();
    const bool waitingForPage = !scripts_.empty();
    if (player_) {
        step_(static_cast<float>(options_.dt));
        player_->AfterFrame();
        if (player_->finished()) {
            std::cout << player_->Summary() << std::endl;
            Stop();
            GameEnded(player_->stats().violations > 0 ? 3 : 0);
            return;
        }
    } else if (!options_.automation || waitingForPage) {
        // Under --automation only commands advance the game, except while a script waits for the
        // page, whose answer arrives through the frames, as on the desktop.
        const double seconds = waitingForPage ? options_.dt : (nowMs - lastMs_) / 1000.0;
        // A long stall (a debugger, a busy machine) must not become one huge step.
        step_(static_cast<float>(std::min(0.1, std::max(0.0, seconds))));
    }
    lastMs_ = nowMs;
    for (auto it = scripts_.begin(); it != scripts_.end();) {
        WaitingScript& script = **it;
        if (!script.answered && nowMs >= script.deadlineMs) {
            script.answered = true;
            char bound[32];
            std::snprintf(bound, sizeof bound, "%g s", script.bound);
            script.done(nullptr, std::string("the page did not answer within ") + bound);
        }
        it = script.answered ? scripts_.erase(it) : it + 1;
    }
    engine::BrowserStoreSync::AfterFrame();
    NoteFrame(nowMs, emscripten_get_now() - nowMs);
}

void BrowserSession::Command(int id, const std::string& line) {
    if (line.size() > LineReader::kMaxLineBytes) {
        Answer(id, nlohmann::ordered_json{{"ok", false},
                                          {"error", "a command is longer than " +
                                                        std::to_string(LineReader::kMaxLineBytes) + " bytes"}}
                       .dump()
                       .c_str());
        return;
    }
    driver_.Handle(line, [id](const std::string& answer) { Answer(id, answer.c_str()); });
    // The commands' frames may have written to the store.
    engine::BrowserStoreSync::AfterFrame();
    if (driver_.quitRequested()) {
        Stop();
        GameEnded(0);
    }
}

void BrowserSession::WaitForScript(double bound, std::function<void(ScriptDone)> start, ScriptDone done) {
    auto script = std::make_shared<WaitingScript>();
    script->deadlineMs = emscripten_get_now() + bound * 1000.0;
    script->bound = bound;
    script->done = std::move(done);
    scripts_.push_back(script);
    std::weak_ptr<WaitingScript> weak = script;
    start([weak](const nlohmann::json* result, const std::string& error) {
        if (auto waiting = weak.lock(); waiting && !waiting->answered) {
            waiting->answered = true;
            waiting->done(result, error);
        }
    });
}

void BrowserSession::Stop() {
    stopped_ = true;
    emscripten_cancel_main_loop();
    engine::BrowserStoreSync::Flush();
}

}  // namespace app

extern "C" EMSCRIPTEN_KEEPALIVE void stockroom_command(int id, const char* line) {
    if (app::BrowserSession* session = app::BrowserSession::Current()) {
        session->Command(id, line != nullptr ? line : "");
    }
}
