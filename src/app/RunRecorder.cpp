/*
 * Writes a run's record while the run goes on: the header on construction, input events through
 * the observer, changes of step and screen size from BeforeStep, and the last line from Finish.
 * BeforeStep has to be called ahead of each step of the world, and Finish once, last. After a
 * failed write nothing more is written, and Finish returns false.
 */
#include "app/RunRecorder.h"

#include <algorithm>
#include <stdexcept>

#include "app/StoreSnapshot.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputModule.h"
#include "engine/util/Log.h"

namespace app {

// dt_ and screen_ start from the header's values, so only departures from them are written.
RunRecorder::RunRecorder(const std::filesystem::path& path, const RunRecord::Settings& settings,
                         engine::World& world, engine::InputModule& input)
    : path_(path),
      out_(path, std::ios::binary | std::ios::trunc),
      world_(world),
      input_(input),
      dt_(settings.dt),
      screen_(settings.screenWidth, settings.screenHeight) {
    if (!out_) {
        throw std::runtime_error("cannot write the record " + path.string());
    }
    Write(RunRecord::HeaderLine(settings));
    if (failed_) {
        throw std::runtime_error("cannot write the record " + path.string());
    }
    input_.SetObserver([this](const engine::InputModule::Event& e) {
        RunRecord::Entry entry;
        entry.frame = world_.frameCount();
        entry.input = e;
        Write(RunRecord::EntryLine(entry));
    });
}

RunRecorder::~RunRecorder() {
    // The observer holds `this`, so `input` must outlive the recorder.
    input_.SetObserver(nullptr);
}

void RunRecorder::Write(const std::string& line) {
    if (failed_) {
        return;
    }
    out_ << line << '\n';
    // Flushed line by line, so a crash loses little.
    out_.flush();
    if (!out_) {
        failed_ = true;
        engine::Log::Error("cannot write the record " + path_.string() + " any further; it ends at frame " +
                           std::to_string(world_.frameCount()));
    }
}

void RunRecorder::NoteScreen() {
    std::pair<int, int> now(engine::Screen::width(), engine::Screen::height());
    if (now == screen_) {
        return;
    }
    screen_ = now;
    // A window changes size while its events are pumped, before the frame's input is handled.
    RunRecord::Entry entry;
    // Read accepts no frame below 1.
    entry.frame = std::max<int64_t>(1, world_.frameCount());
    entry.screen = now;
    Write(RunRecord::EntryLine(entry));
}

void RunRecorder::BeforeStep(float dt) {
    NoteScreen();
    // A paused world's frames take no time, and a replay, which is never paused, is to step so too.
    if (world_.paused()) {
        dt = 0;
    }
    if (dt != dt_) {
        dt_ = dt;
        RunRecord::Entry entry;
        // The coming step is not counted yet: after 41 frames it is frame 42.
        entry.frame = world_.frameCount() + 1;
        entry.dt = dt;
        Write(RunRecord::EntryLine(entry));
    }
}

bool RunRecorder::Finish(const nlohmann::ordered_json& board) {
    // A late size change must precede the end line, after which Read accepts no entry.
    NoteScreen();
    RunRecord::End end;
    end.frames = world_.frameCount();
    end.prefs = StoreSnapshot::Take();
    end.board = board;
    Write(RunRecord::EndLine(end));
    return !failed_;
}

}  // namespace app
