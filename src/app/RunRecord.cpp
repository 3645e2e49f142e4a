/*
 * Turns a run into lines of JSON and back. HeaderLine, EntryLine and EndLine each make one line
 * from one struct, and leave the writing to the caller. Read takes a file line by line: NextLine
 * bounds the length, ParseLine the depth and the keys, and ReadHeader, ReadEntry and Store check
 * types and ranges before a value is kept. These helpers throw Damage with the bare fault, and
 * Read turns it into an Error that names the file and the line.
 */
#include "app/RunRecord.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/serial/JsonDepth.h"

namespace app {
namespace {

// Read in order, so that a store read back lists its keys as they were written.
using json = nlohmann::ordered_json;
using nlohmann::ordered_json;
using Kind = engine::InputModule::Kind;

constexpr const char* kMagic = "stockroom";
// A line longer than this is damage, not a store: the reader stops rather than holding it.
constexpr size_t kMaxLineBytes = 64u << 20;
// The bounds the command line holds the same settings to.
constexpr double kMaxScreenSide = 8192;
// Pointers and scroll amounts may leave the screen on either side, so this bound is wider and is
// used with both signs.
constexpr double kMaxPointerOffset = 1'000'000;
// About three years at 60 frames a second; more is a damaged count.
constexpr int64_t kMaxFrames = 6'000'000'000;

// Keys of one object in a record line. A line's objects keep their key order, and each key read
// is looked up among those before it, so an object's cost grows with the square of its keys: the
// bound keeps a damaged or hostile line linear. A store of the game holds a few hundred keys.
constexpr size_t kMaxKeysPerObject = 4096;
// The recorded start time, in milliseconds either side of 1970, that the system clock can hold
// with room for the run's own length (a little under 146 years each way).
constexpr int64_t kMaxClockMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::duration::max())
        .count() /
    2;

// A fault in the line being read, without the file or line number, which Read adds. It is no
// subclass of Error, so Read's handlers can tell the two apart.
struct Damage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A record line through the depth bound, with no object of more than kMaxKeysPerObject keys.
json ParseLine(const std::string& text) {
    // One key count for each object now open, the innermost last. In {"a":{"b":1},"c":2} the outer
    // count is 1 at "a", a new count goes to 1 at "b" and is dropped at the inner end, and "c"
    // brings the outer count to 2.
    std::vector<size_t> keys;
    return json::parse(text, [&keys](int depth, json::parse_event_t event, json&) {
        switch (event) {
            case json::parse_event_t::object_start:
                keys.push_back(0);
                [[fallthrough]];
            case json::parse_event_t::array_start:
                // The parser gives the depth of the parent here, 0 for the outermost value, so
                // kMaxJsonDepth nested levels pass and the next one throws before it is opened.
                if (depth >= engine::kMaxJsonDepth) {
                    throw engine::JsonTooDeep();
                }
                break;
            case json::parse_event_t::key:
                // Repeated names count too, and the throw comes while the object is still being
                // read, at key 4097, not once it is complete.
                if (!keys.empty() && ++keys.back() > kMaxKeysPerObject) {
                    throw Damage("an object with more than " + std::to_string(kMaxKeysPerObject) + " keys");
                }
                break;
            case json::parse_event_t::object_end:
                if (!keys.empty()) {
                    keys.pop_back();
                }
                break;
            default:
                break;
        }
        // True keeps the value in the result; this callback only counts and throws.
        return true;
    });
}

// The result points into `line`, which must outlive it. A key that holds null counts as present,
// so callers with an optional setting test for null themselves.
const json& Field(const json& line, const char* name) {
    auto it = line.find(name);
    if (it == line.end()) {
        throw Damage(std::string("no \"") + name + "\"");
    }
    return *it;
}

double Number(const json& value, const char* name, double min, double max) {
    // The negated comparisons also refuse a NaN, for which both comparisons are false.
    if (!value.is_number() || !(value.get<double>() >= min) || !(value.get<double>() <= max)) {
        throw Damage(std::string("\"") + name + "\" is not a number within " + json(min).dump() + ".." +
                     json(max).dump());
    }
    return value.get<double>();
}

int64_t Whole(const json& value, const char* name, int64_t min, int64_t max) {
    // The parser stores 3.0 or 3e0 as a floating-point number, so these are refused even though
    // their value is whole.
    if (!value.is_number_integer() || value.get<int64_t>() < min || value.get<int64_t>() > max) {
        throw Damage(std::string("\"") + name + "\" is not a whole number within " + std::to_string(min) +
                     ".." + std::to_string(max));
    }
    return value.get<int64_t>();
}

// Checks only that there is an array of `count` elements; the caller checks each element with
// Number or Whole.
const json& Numbers(const json& line, const char* name, size_t count) {
    const json& value = Field(line, name);
    if (!value.is_array() || value.size() != count) {
        throw Damage(std::string("\"") + name + "\" is not " + std::to_string(count) + " numbers");
    }
    return value;
}

// Serves both the header and the end line. It returns a copy, so the result outlives the parsed
// line; a fraction, a boolean, a null or a nested value in the store is damage.
ordered_json Store(const json& line) {
    const json& prefs = Field(line, "prefs");
    if (!prefs.is_object()) {
        throw Damage("\"prefs\" is not an object");
    }
    for (const auto& [key, value] : prefs.items()) {
        if (!value.is_string() && !value.is_number_integer()) {
            throw Damage("the stored value \"" + key + "\" is neither an integer nor a text");
        }
    }
    return prefs;
}

RunRecord::Settings ReadHeader(const json& line) {
    // The object test has to come first, since value() throws on anything that is not an object. A
    // foreign file, like another version below, is an Error and not Damage: nothing in it need be
    // broken.
    if (!line.is_object() || line.value("record", "") != kMagic) {
        throw RunRecord::Error("it is not a run record of this game");
    }
    const json& version = Field(line, "version");
    if (!version.is_number_integer() || version.get<int64_t>() != RunRecord::kVersion) {
        throw RunRecord::Error("it is a record of version " + version.dump() + "; this game plays version " +
                               std::to_string(RunRecord::kVersion));
    }
    RunRecord::Settings s;
    const json& seed = Field(line, "seed");
    // A seed may use all 64 bits, more than Whole can return. The parser marks whole numbers from
    // zero up as unsigned, so a negative seed or a fraction fails here.
    if (!seed.is_number_unsigned()) {
        throw Damage("\"seed\" is not a whole number");
    }
    s.seed = seed.get<uint64_t>();
    // The lower bound is the smallest normal positive float, so the starting step is above zero; a
    // later "dt" entry may be zero.
    s.dt = static_cast<float>(Number(Field(line, "dt"), "dt", std::numeric_limits<float>::min(), 3600));
    const json& screen = Numbers(line, "screen", 2);
    s.screenWidth = static_cast<int>(Whole(screen[0], "screen", 1, kMaxScreenSide));
    s.screenHeight = static_cast<int>(Whole(screen[1], "screen", 1, kMaxScreenSide));
    // The key is required but may be null, which leaves the area unset. Its corner may have
    // negative coordinates, its width and height may not.
    if (!Field(line, "safeArea").is_null()) {
        const json& safe = Numbers(line, "safeArea", 4);
        s.safeArea =
            engine::Rect{static_cast<float>(Number(safe[0], "safeArea", -kMaxScreenSide, kMaxScreenSide)),
                         static_cast<float>(Number(safe[1], "safeArea", -kMaxScreenSide, kMaxScreenSide)),
                         static_cast<float>(Number(safe[2], "safeArea", 0, kMaxScreenSide)),
                         static_cast<float>(Number(safe[3], "safeArea", 0, kMaxScreenSide))};
    }
    s.adFill = static_cast<float>(Number(Field(line, "adFill"), "adFill", 0, 1));
    s.adLatency = static_cast<float>(Number(Field(line, "adLatency"), "adLatency", 0, 1e6));
    s.adCountdown = static_cast<float>(Number(Field(line, "adCountdown"), "adCountdown", 0, 1e6));
    if (const json& level = Field(line, "boardPreview"); !level.is_null()) {
        s.boardPreview = static_cast<int>(Whole(level, "boardPreview", 1, std::numeric_limits<int>::max()));
    }
    s.clockMs = Whole(Field(line, "clock"), "clock", -kMaxClockMs, kMaxClockMs);
    s.prefs = Store(line);
    return s;
}

// The keys are tried in a fixed order and the first one found decides, which keeps to one set
// member per entry. {"frame":12,"down":[0,100,250]} becomes a Down event of pointer 0 at (100,
// 250) with no delta, while dt and screen stay empty.
RunRecord::Entry ReadEntry(const json& line) {
    RunRecord::Entry entry;
    entry.frame = Whole(Field(line, "frame"), "frame", 1, kMaxFrames);
    static const std::pair<const char*, Kind> kPointer[] = {
        {"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}};
    for (const auto& [name, kind] : kPointer) {
        if (line.contains(name)) {
            const json& v = Numbers(line, name, 3);
            entry.input = engine::InputModule::Event{
                kind,
                static_cast<int>(
                    Whole(v[0], name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
                {static_cast<float>(Number(v[1], name, -kMaxPointerOffset, kMaxPointerOffset)),
                 static_cast<float>(Number(v[2], name, -kMaxPointerOffset, kMaxPointerOffset))},
                {0, 0}};
            return entry;
        }
    }
    if (line.contains("scroll")) {
        const json& v = Numbers(line, "scroll", 4);
        auto at = [&](size_t i) {
            return static_cast<float>(Number(v[i], "scroll", -kMaxPointerOffset, kMaxPointerOffset));
        };
        // A scroll line holds no pointer, so the mouse's is filled in; the four numbers are the
        // position, then the delta.
        entry.input = engine::InputModule::Event{
            Kind::Scroll, engine::InputModule::kMousePointer, {at(0), at(1)}, {at(2), at(3)}};
    } else if (line.contains("dt")) {
        // Zero is allowed here, because the frames of a paused world are recorded with a step of
        // zero.
        entry.dt = static_cast<float>(Number(line["dt"], "dt", 0, 3600));
    } else if (line.contains("screen")) {
        const json& v = Numbers(line, "screen", 2);
        entry.screen = std::make_pair(static_cast<int>(Whole(v[0], "screen", 1, kMaxScreenSide)),
                                      static_cast<int>(Whole(v[1], "screen", 1, kMaxScreenSide)));
    } else {
        throw Damage("a line of frame " + std::to_string(entry.frame) + " that records nothing");
    }
    return entry;
}

// False at the end of the file; a line over the limit is damage.
bool NextLine(std::istream& in, std::string& line) {
    line.clear();
    // Reading the buffer directly leaves the stream's own state flags alone, so the end of the
    // file shows only in the return value.
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        // Kept as an int, so that a byte of 0xFF is not taken for the end of the file.
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a line end still counts: "a\n\nb" gives "a", an empty line and
            // "b", then false.
            return !line.empty();
        }
        if (c == '\n') {
            return true;
        }
        if (line.size() >= kMaxLineBytes) {
            throw Damage("a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        }
        line.push_back(static_cast<char>(c));
    }
}

json Point(const engine::InputModule::Event& e) {
    // Three numbers in braces make a JSON array, in the order in which ReadEntry takes them apart.
    return {e.pointerId, e.position.x, e.position.y};
}

}  // namespace

// Unset options are written as null rather than left out, since ReadHeader requires their keys.
std::string RunRecord::HeaderLine(const Settings& s) {
    ordered_json line = {
        {"record", kMagic},
        {"version", kVersion},
        {"seed", s.seed},
        {"dt", s.dt},
        {"screen", {s.screenWidth, s.screenHeight}},
        {"safeArea", s.safeArea ? json{s.safeArea->x, s.safeArea->y, s.safeArea->width, s.safeArea->height}
                                : json(nullptr)},
        {"adFill", s.adFill},
        {"adLatency", s.adLatency},
        {"adCountdown", s.adCountdown},
        {"boardPreview", s.boardPreview ? json(*s.boardPreview) : json(nullptr)},
        {"clock", s.clockMs},
        {"prefs", s.prefs}};
    // No indentation keeps the object on one line, and line ends inside texts are escaped. A
    // stored text that is not valid UTF-8 would make dump throw; with `replace` the line is still
    // written, but that text reads back changed.
    return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// An entry with nothing set gives a line with only its frame, which ReadEntry refuses.
std::string RunRecord::EntryLine(const Entry& entry) {
    ordered_json line = {{"frame", entry.frame}};
    if (entry.input) {
        const auto& e = *entry.input;
        switch (e.kind) {
            case Kind::Down:
                line["down"] = Point(e);
                break;
            case Kind::Move:
                line["move"] = Point(e);
                break;
            case Kind::Up:
                line["up"] = Point(e);
                break;
            case Kind::Scroll:
                line["scroll"] = {e.position.x, e.position.y, e.delta.x, e.delta.y};
                break;
        }
    } else if (entry.dt) {
        // The float widens to a double without loss and is written with enough digits to restore
        // it, so a step of 1/60 reads back as the same float.
        line["dt"] = *entry.dt;
    } else if (entry.screen) {
        line["screen"] = {entry.screen->first, entry.screen->second};
    }
    return line.dump();
}

std::string RunRecord::EndLine(const End& end) {
    ordered_json line = {{"end", end.frames}, {"prefs", end.prefs}, {"board", end.board}};
    return line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The inner try turns the parser's exceptions into Damage; the outer one adds the path, and for
// Damage the line number.
RunRecord RunRecord::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error("cannot read the record " + path.string());
    }
    RunRecord record;
    std::string text;
    int64_t number = 0;
    bool ended = false;
    try {
        try {
            ++number;
            // The header must be the very first line; blank lines are skipped only after it.
            if (!NextLine(in, text)) {
                throw Damage("the file is empty");
            }
            record.settings = ReadHeader(ParseLine(text));
            while (NextLine(in, text)) {
                ++number;
                // Binary mode keeps the carriage return of a CRLF line end, so it counts as blank
                // here. This test precedes the one for `ended`, so blank lines may follow the end
                // line.
                if (text.find_first_not_of(" \t\r") == std::string::npos) {
                    continue;
                }
                if (ended) {
                    throw Damage("a line after the end line");
                }
                json line = ParseLine(text);
                if (!line.is_object()) {
                    throw Damage("a line that is not a JSON object");
                }
                // Tested before ReadEntry, which would demand a "frame" that the end line does not
                // have.
                if (line.contains("end")) {
                    record.end.frames = Whole(line["end"], "end", 0, kMaxFrames);
                    record.end.prefs = Store(line);
                    record.end.board = Field(line, "board");
                    // Entries are in frame order, so the last one has the highest frame. With an
                    // end of 100, an event in frame 100 passes and one in 101 does not.
                    if (!record.entries.empty() && record.entries.back().frame > record.end.frames) {
                        throw Damage("the run ends at frame " + std::to_string(record.end.frames) +
                                     ", before its last event");
                    }
                    ended = true;
                    continue;
                }
                Entry entry = ReadEntry(line);
                // Equal frames are fine: several events of one frame keep their order in the file.
                if (!record.entries.empty() && entry.frame < record.entries.back().frame) {
                    throw Damage("frame " + std::to_string(entry.frame) + " comes after frame " +
                                 std::to_string(record.entries.back().frame));
                }
                record.entries.push_back(std::move(entry));
            }
            if (!ended) {
                ++number;
                throw Damage("the end line is missing: the recorded run did not end cleanly");
            }
        } catch (const json::exception& e) {
            throw Damage(std::string("not JSON (") + e.what() + ")");
        } catch (const engine::JsonTooDeep& e) {
            throw Damage(e.what());
        }
    } catch (const Damage& e) {
        throw Error("the record " + path.string() + " is damaged at line " + std::to_string(number) + ": " +
                    e.what());
    } catch (const Error& e) {
        throw Error("the record " + path.string() + " cannot be played: " + e.what());
    }
    return record;
}

}  // namespace app
