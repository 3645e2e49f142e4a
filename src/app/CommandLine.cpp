/*
 * Turns the program's arguments into Options or a single error text. ParseCommandLine looks each
 * argument up in a table of bare flags, then in a table of options with a value, whose handlers
 * check the text and store it. The first bad argument ends the parse; the rules on which options
 * go together are tested only once all have been read. Usage is kept by hand beside the tables, so
 * a new option needs an entry in both, and CacheDirOf works on the finished Options.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/util/NumberText.h"
#include "services/DataControl.h"

namespace app {
namespace {

// The number must fill the whole text: "12x" stops at the x and fails, as do an empty text, a
// leading space or plus sign, and a value too large for T. On failure by conversion `out` is left
// as it was, possibly uninitialised, so callers read it only after success.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The finite check matters because infinity would pass a range test such as `s >= 0`.
bool ParseFloat(const std::string& text, float& out) {
    // Locale-independent, which is what a command line wants.
    return engine::NumberText::Parse(text, out) && std::isfinite(out);
}

// The largest screen side, and the largest magnitude of a safe-area value, in pixels: a screen
// is one picture in memory, and 8192 a side is already 256 MB of it.
constexpr int kMaxScreenSide = 8192;

// Splits at the first x, so "1080x1920" gives 1080 and 1920, while "1080x1920x2" fails because
// "1920x2" is not a number. `out` may be half written on failure, so the caller passes a local
// pair.
bool ParseScreen(const std::string& text, std::pair<int, int>& out) {
    auto x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    return ParseNumber(text.substr(0, x), out.first) && ParseNumber(text.substr(x + 1), out.second) &&
           out.first > 0 && out.second > 0 && out.first <= kMaxScreenSide && out.second <= kMaxScreenSide;
}

// Appends to `out`, which must be empty on entry for the count of four to hold. X and Y may be
// negative, width and height may not: "-10,0,1080,1800" passes, "0,0,-1,1800" does not.
bool ParseSafeArea(const std::string& text, std::vector<float>& out) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        float v;
        if (!ParseFloat(part, v) || std::abs(v) > kMaxScreenSide) {
            return false;
        }
        out.push_back(v);
    }
    return out.size() == 4 && out[2] >= 0 && out[3] >= 0;
}

}  // namespace

// Limits and defaults are spelled out as plain text here, so a change to kMaxScreenSide or to a
// default has to be repeated in these lines.
std::string Usage() {
    return "usage: stockroom [options]\n"
           "  --headless             run without a display at a fixed step\n"
           "  --dt SECONDS           the fixed step (default 1/60)\n"
           "  --frames N             run N frames, then exit\n"
           "  --seconds S            run S seconds of game time, then exit\n"
           "  --seed N               seed of every random draw (default: from the clock)\n"
           "  --data-dir DIR         where the player's data lives\n"
           "  --cache-dir DIR        where disposable files go (default: cache/ under --data-dir)\n"
           "  --assets DIR           the packaged assets directory\n"
           "  --screen WxH           screen size in pixels (e.g. 1080x1920), at most 8192 a side\n"
           "  --safe-area X,Y,W,H    safe area in pixels, each within -8192..8192\n"
           "  --screenshot FILE      save a PNG of the last frame\n"
           "  --automation           read JSON commands on standard input\n"
           "  --autoplay             a player taps through the whole game, checking it as it goes\n"
           "  --autoplay-picks N     end the autoplay after N picks\n"
           "  --autoplay-mistakes F  the share of the autoplay's picks made at random, 0..1 (default 0.1)\n"
           "  --autoplay-report FILE write what the autoplay met, board by board, as JSON lines\n"
           "  --clock TIME           the date the game reads at the start (2026-01-05T10:00:00+00:00)\n"
           "  --board-preview LEVEL  show the board of a level (from 1)\n"
           "  --ad-fill F            test ad network fill rate, 0..1\n"
           "  --ad-latency S         test ad network load time in seconds\n"
           "  --ad-countdown S       test ad length in seconds\n"
           "  --browser PATH         the browser used for the cash-out page\n"
           "  --renderer R           how a window draws: auto (default), gl or surface\n"
           "  --command-timeout S    wall time one automation command may take (default 60)\n"
           "  --record FILE          write the seed, the settings and every input of this run\n"
           "  --replay FILE          play a recorded run back headless and check how it ends\n"
           "  --version              print the game's name and version\n"
           "  --help                 this text\n";
}

// An explicit cache directory wins; otherwise a data directory of "/tmp/p" gives "/tmp/p/cache".
// An empty path means that neither was given, and the caller has to handle that.
std::filesystem::path CacheDirOf(const Options& options) {
    if (!options.cacheDir.empty()) {
        return options.cacheDir;
    }
    if (!options.dataDir.empty()) {
        return std::filesystem::path(options.dataDir) / "cache";
    }
    return {};
}

// Expects the options alone: a program name in front would be reported as an unknown option. After
// an error the options may be partly filled, so `error` has to be looked at first.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    using Handler = std::function<bool(const std::string&)>;
    // Both tables write straight into `result.options`, through pointers here and through the
    // captured reference below.
    const std::map<std::string, bool*> flags = {{"--headless", &o.headless},
                                                {"--automation", &o.automation},
                                                {"--autoplay", &o.autoplay},
                                                {"--help", &o.help},
                                                {"--version", &o.version}};
    // A handler returns whether the value was accepted. The form `(o.frames = n, true)` stores
    // only after the checks before it have passed, and yields true even when the stored value is
    // 0. The path handlers store first and then refuse an empty text, which ends the parse.
    const std::map<std::string, Handler> valued = {
        {"--dt", [&](const std::string& v) { return ParseFloat(v, o.dt) && o.dt > 0; }},
        {"--frames",
         [&](const std::string& v) {
             int n;
             return ParseNumber(v, n) && n >= 0 && (o.frames = n, true);
         }},
        {"--seconds",
         [&](const std::string& v) {
             float s;
             return ParseFloat(v, s) && s >= 0 && (o.seconds = s, true);
         }},
        {"--seed",
         [&](const std::string& v) {
             // Unsigned, so "-1" is refused instead of wrapping round to a huge seed.
             unsigned long long s;
             return ParseNumber(v, s) && (o.seed = s, true);
         }},
        {"--data-dir",
         [&](const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--cache-dir",
         [&](const std::string& v) {
             o.cacheDir = v;
             return !v.empty();
         }},
        {"--assets",
         [&](const std::string& v) {
             o.assetsDir = v;
             return !v.empty();
         }},
        {"--screen",
         [&](const std::string& v) {
             std::pair<int, int> s;
             return ParseScreen(v, s) && (o.screen = s, true);
         }},
        {"--safe-area",
         [&](const std::string& v) {
             // A fresh vector each time, because ParseSafeArea appends: giving the option twice
             // replaces the area instead of collecting eight numbers.
             std::vector<float> a;
             return ParseSafeArea(v, a) && (o.safeArea = a, true);
         }},
        {"--screenshot",
         [&](const std::string& v) {
             o.screenshot = v;
             return !v.empty();
         }},
        {"--board-preview",
         [&](const std::string& v) {
             int n;
             return ParseNumber(v, n) && n >= 1 && (o.boardPreview = n, true);
         }},
        {"--ad-fill",
         [&](const std::string& v) {
             float f;
             return ParseFloat(v, f) && f >= 0 && f <= 1 && (o.adFill = f, true);
         }},
        {"--ad-latency",
         [&](const std::string& v) {
             float f;
             return ParseFloat(v, f) && f >= 0 && (o.adLatency = f, true);
         }},
        {"--ad-countdown",
         [&](const std::string& v) {
             float f;
             return ParseFloat(v, f) && f >= 0 && (o.adCountdown = f, true);
         }},
        {"--command-timeout",
         [&](const std::string& v) {
             // Zero is refused here, unlike for the ad times, as it would leave a command no time
             // at all.
             float s;
             return ParseFloat(v, s) && s > 0 && (o.commandTimeout = s, true);
         }},
        {"--autoplay-picks",
         [&](const std::string& v) {
             int64_t n;
             return ParseNumber(v, n) && n >= 1 && (o.autoplayPicks = n, true);
         }},
        {"--autoplay-mistakes",
         [&](const std::string& v) {
             float f;
             return ParseFloat(v, f) && f >= 0 && f <= 1 && (o.autoplayMistakes = f, true);
         }},
        {"--autoplay-report",
         [&](const std::string& v) {
             o.autoplayReport = v;
             return !v.empty();
         }},
        {"--clock",
         [&](const std::string& v) {
             std::chrono::system_clock::time_point t;
             if (!stockroom::DataControl::ParseTime(v, t)) {
                 return false;
             }
             // Kept as whole milliseconds since the Unix epoch: 2026-01-05T10:00:00+00:00 becomes
             // 1767607200000.
             o.clockMs = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
             return true;
         }},
        {"--browser",
         [&](const std::string& v) {
             o.browser = v;
             return !v.empty();
         }},
        {"--renderer",
         [&](const std::string& v) { return engine::WindowRendererChoice::Parse(v, o.renderer); }},
        {"--record",
         [&](const std::string& v) {
             o.record = v;
             return !v.empty();
         }},
        {"--replay",
         [&](const std::string& v) {
             o.replay = v;
             return !v.empty();
         }},
    };

    // Names seen, without any "=value" part. The replay check needs them because an option given
    // with its default value looks the same in Options as one left out.
    std::set<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Accepts "--dt=0.02" beside "--dt 0.02". Only the first equals sign splits, so
        // "--data-dir=/a=b" keeps "/a=b" as its value.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        given.insert(name);
        // A flag takes no value: "--headless=1" falls through to the other table, is not found
        // there and is reported as unknown.
        if (auto f = flags.find(name); f != flags.end() && !inlineValue) {
            *f->second = true;
            continue;
        }
        auto v = valued.find(name);
        if (v == valued.end()) {
            result.error = "unknown option '" + args[i] + "'";
            return result;
        }
        if (!inlineValue && i + 1 >= args.size()) {
            result.error = "option " + name + " needs a value";
            return result;
        }
        // The next argument is taken whatever it looks like, which lets a safe area begin with a
        // minus sign, but also makes "--data-dir --headless" name a directory "--headless". The
        // increment keeps the loop from reading the value as an option. An inline "--record="
        // counts as an empty value and is left to the handler to refuse.
        std::string value = inlineValue ? *inlineValue : args[++i];
        if (!v->second(value)) {
            result.error = "bad value '" + value + "' for " + name;
            return result;
        }
    }
    // Tested after the loop so that order does not matter: "--autoplay-picks 5 --autoplay" is as
    // good as the reverse.
    if (o.autoplayPicks && !o.autoplay) {
        result.error = "--autoplay-picks needs --autoplay";
    } else if (o.autoplayMistakes && !o.autoplay) {
        result.error = "--autoplay-mistakes needs --autoplay";
    } else if (!o.autoplayReport.empty() && !o.autoplay) {
        result.error = "--autoplay-report needs --autoplay";
    } else if (o.autoplay && (o.automation || o.boardPreview)) {
        result.error = std::string("--autoplay cannot be combined with ") +
                       (o.automation ? "--automation" : "--board-preview");
    }
    if (result.error.empty() && !o.replay.empty()) {
        // A replay runs as its record says; anything that would shape it differently is refused.
        for (const char* shaping : {"--automation", "--autoplay", "--autoplay-picks", "--record", "--dt",
                                    "--clock", "--frames", "--seconds", "--seed", "--screen", "--safe-area",
                                    "--board-preview", "--ad-fill", "--ad-latency", "--ad-countdown"}) {
            // Presence alone is refused, even if the value would match the record. The error names
            // the first match in the list's order, not the command line's. --autoplay-mistakes and
            // --autoplay-report need no place in the list: they fail above without --autoplay, and
            // --autoplay is refused here.
            if (given.contains(shaping)) {
                result.error =
                    std::string("--replay takes the run's settings from its record; leave out ") + shaping;
                return result;
            }
        }
        // Set here so that --replay is enough by itself; giving --headless as well is allowed.
        o.headless = true;
    }
    return result;
}

}  // namespace app
