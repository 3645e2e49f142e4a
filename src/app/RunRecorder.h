#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/RunRecord.h"

namespace engine {
class World;
class InputModule;
}  // namespace engine

namespace app {

// Writes a run record as the run goes: the header at once, each input event as the input phase
// handles it, each change of step or screen size, and the end line when the run is over. Every
// line is flushed as it is written, so a run that dies still leaves what it did.
class RunRecorder {
public:
    // Creates (or replaces) `path` and writes the header; throws std::runtime_error when it cannot.
    RunRecorder(const std::filesystem::path& path, const RunRecord::Settings& settings, engine::World& world,
                engine::InputModule& input);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // Before each frame, with the step that frame runs at.
    void BeforeStep(float dt);
    // Writes the end line: the frames run, the whole store and `board`. False when any line of
    // the record could not be written (the error is logged once).
    bool Finish(const nlohmann::ordered_json& board);

private:
    void Write(const std::string& line);
    void NoteScreen();

    std::filesystem::path path_;
    std::ofstream out_;
    engine::World& world_;
    engine::InputModule& input_;
    float dt_;
    std::pair<int, int> screen_;
    bool failed_ = false;
};

}  // namespace app
