/*
 * Chooses which opener carries a page to the browser and decides what may be handed to it. Current
 * looks up the run's State in the EngineContext, so an installed opener and the lazily made system
 * one belong to that run. OpenAddressOrPage sorts a target with the two text checks and passes it
 * to the matching virtual method. LocalPageAddress goes further and asks the file system where a
 * page name really leads.
 */
#include "engine/platform/BrowserOpener.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <system_error>

#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"
#include "engine/util/PercentEncoding.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/browser/WindowBrowserOpener.h"
#else
#include "engine/platform/XdgBrowserOpener.h"
#endif

namespace engine {

// An installed opener wins and the system one is then not even built. The system opener stays in
// the State once made, so later calls return the same object.
BrowserOpener& BrowserOpener::Current() {
    State& state = EngineContext::Current().Slot<State>();
    if (BrowserOpener* opener = state.installed.load()) {
        return *opener;
    }
    if (!state.system) {
#ifdef __EMSCRIPTEN__
        state.system = std::make_unique<WindowBrowserOpener>();
#else
        state.system = std::make_unique<XdgBrowserOpener>();
#endif
    }
    return *state.system;
}

bool BrowserOpener::OpenAddressOrPage(const std::string& target) {
    if (IsOpenableAddress(target)) {
        return Open(target);
    }
    if (IsPageName(target)) {
        return OpenPage(target);
    }
    Log::Error("not opening \"" + target + "\": it is neither a web address nor a page of the game's assets");
    return false;
}

void BrowserOpener::SetCurrent(BrowserOpener* opener) {
    EngineContext::Current().Slot<State>().installed.store(opener);
}

// The prefixes must be written in lower case, because only the address's letters are folded before
// comparing.
bool BrowserOpener::IsOpenableAddress(const std::string& address) {
    auto startsWithNoCase = [&](const char* prefix) {
        size_t i = 0;
        for (; prefix[i] != '\0'; ++i) {
            if (i >= address.size()) {
                return false;
            }
            char c = address[i];
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
            if (c != prefix[i]) {
                return false;
            }
        }
        return address.size() > i;
    };
    if (!startsWithNoCase("http://") && !startsWithNoCase("https://")) {
        return false;
    }
    // Unsigned matters here: as a signed char, a UTF-8 byte such as 0xC3 would be negative and
    // fail the test against 0x20.
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

bool BrowserOpener::IsPageName(const std::string& page) {
    constexpr std::string_view kSuffix = ".html";
    if (page.size() <= kSuffix.size() || !page.ends_with(kSuffix)) {
        return false;
    }
    size_t start = 0;
    // Walks the names between slashes. For "help/a.html" it checks "help" (0 to 4), then "a.html"
    // (5 to 11), and stops at 12. A leading or doubled slash yields an empty name and is refused.
    while (start <= page.size()) {
        const size_t end = std::min(page.find('/', start), page.size());
        const std::string_view name(page.data() + start, end - start);
        if (name.empty() || name == "." || name == "..") {
            return false;
        }
        for (char c : name) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '_' || c == '-';
            if (!plain) {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

std::string BrowserOpener::LocalPageAddress(const std::filesystem::path& assets, const std::string& page) {
    if (!IsPageName(page)) {
        return "";
    }
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(assets, error);
    if (error) {
        return "";
    }
    // Canonical follows links and fails for a missing file. The root was resolved the same way,
    // otherwise a linked assets directory would make its own pages look foreign.
    const std::filesystem::path file = std::filesystem::canonical(root / page, error);
    if (error || !std::filesystem::is_regular_file(file, error)) {
        return "";
    }
    // For root /g/assets, a link leading to /g/x.html gives "../x.html", whose first part shows
    // that it left the assets.
    const std::filesystem::path inside = file.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") {
        return "";
    }
    return "file://" + PercentEncoding::Encode(file.string(), "/");
}

}  // namespace engine
