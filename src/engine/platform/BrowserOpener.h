#pragma once

#include <string>

namespace engine {

// Opens a web address in the system's browser (or the store app that claims it). The game does not
// wait for the page; Open says only whether the hand-over started.
class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    virtual bool Open(const std::string& address) = 0;

    // The opener game code uses: the system's (XdgBrowserOpener) unless a test installed another.
    static BrowserOpener& Current();
    // Installs `opener` (not owned; it must outlive its use) or, with nullptr, the system's again.
    static void SetCurrent(BrowserOpener* opener);

    // Only http:// and https:// addresses without spaces or control characters are handed to the
    // system, so nothing the opener is given can name a local file or read as an option.
    static bool IsOpenableAddress(const std::string& address);
};

}  // namespace engine
