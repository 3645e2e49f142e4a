#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/RectTransform.h"
#include "engine/ui/InputModule.h"

namespace app {

// A recorded run: what shaped it, every input event with its frame, and how it ended. The file
// holds one JSON object per line:
//
//   {"record":"stockroom","version":1,"seed":S,"dt":D,"screen":[W,H],"safeArea":[X,Y,W,H]|null,
//    "adFill":F,"adLatency":L,"adCountdown":C,"boardPreview":N|null,"clock":MS,"prefs":{...}}
//   {"frame":F,"down":[POINTER,X,Y]}        also "move" and "up"; {"frame":F,"scroll":[X,Y,DX,DY]}
//   {"frame":F,"dt":D}                      frames from F on run at step D (a window's own pace)
//   {"frame":F,"screen":[W,H]}              the screen took this size during frame F
//   {"end":F,"prefs":{...},"board":{...}|null}
//
// "clock" is the wall clock at the start in milliseconds since the epoch, "prefs" the whole store
// (as at the start, then as at the end) and "board" what the automation command "board" answers.
class RunRecord {
public:
    static constexpr int kVersion = 1;

    // A record that cannot be played: unreadable, damaged, of another version or not a record.
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    struct Settings {
        uint64_t seed = 0;
        float dt = 1.0f / 60.0f;
        int screenWidth = 0;
        int screenHeight = 0;
        std::optional<engine::Rect> safeArea;  // none: the safe area follows the screen
        float adFill = 0;
        float adLatency = 0;
        float adCountdown = 0;
        std::optional<int> boardPreview;
        int64_t clockMs = 0;
        nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
    };

    // What happens at the start of one frame's input phase; exactly one of the three is set.
    struct Entry {
        int64_t frame = 0;
        std::optional<engine::InputModule::Event> input;
        std::optional<float> dt;
        std::optional<std::pair<int, int>> screen;
    };

    struct End {
        int64_t frames = 0;
        nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
        nlohmann::ordered_json board;
    };

    static std::string HeaderLine(const Settings& settings);
    static std::string EntryLine(const Entry& entry);
    static std::string EndLine(const End& end);

    // Reads and checks a whole record; throws Error naming the file and the line at fault.
    static RunRecord Read(const std::filesystem::path& path);

    Settings settings;
    std::vector<Entry> entries;  // in frame order
    End end;
};

}  // namespace app
