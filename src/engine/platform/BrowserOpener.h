#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/util/ContextRank.h"

namespace engine {

// Opens a web address in the system's browser (or the store app that claims it), or a page the
// game ships with its assets. The game does not wait for the page; Open and OpenPage say only
// whether the hand-over started.
class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    virtual bool Open(const std::string& address) = 0;
    // Opens the game's own copy of `page`, a path inside the assets (IsPageName): the desktop's
    // installed file, or the page the browser build's site serves beside the game. Anything else
    // is refused.
    virtual bool OpenPage(const std::string& page) = 0;

    // For an address that comes from a build setting: a web address opens as one (Open), a page
    // name as the game's own page (OpenPage); anything else is reported and refused.
    bool OpenAddressOrPage(const std::string& target);

    // The opener game code uses: the system's (XdgBrowserOpener) unless a test installed another.
    static BrowserOpener& Current();
    // Installs `opener` (not owned; it must outlive its use) or, with nullptr, the system's again.
    static void SetCurrent(BrowserOpener* opener);

    // Only http:// and https:// addresses without spaces or control characters are handed to the
    // system, so nothing the opener is given can name a local file or read as an option.
    static bool IsOpenableAddress(const std::string& address);
    // A relative path of plain names (letters, digits, ".", "_", "-") ending in ".html": no scheme,
    // no "..", no leading "/", so it can only name a page inside the assets.
    static bool IsPageName(const std::string& page);
    // The file:// address of `page` inside `assets`, or "" unless it names a regular file that,
    // with every link followed, still lies inside `assets`.
    static std::string LocalPageAddress(const std::filesystem::path& assets, const std::string& page);

    // One run's openers, kept by its EngineContext: the installed one, and the system's, made
    // when first wanted.
    struct State {
        static constexpr ContextRank kContextRank = ContextRank::BrowserOpener;
        std::atomic<BrowserOpener*> installed{nullptr};
        std::unique_ptr<BrowserOpener> system;
    };
};

}  // namespace engine
