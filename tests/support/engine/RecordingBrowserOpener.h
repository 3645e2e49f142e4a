#pragma once

#include <string>
#include <vector>

#include "engine/platform/BrowserOpener.h"

namespace engine {

// A stand-in for the system browser in tests: remembers every address and every page of the game's
// it was asked to open and installs itself as BrowserOpener::Current() while it lives.
class RecordingBrowserOpener : public BrowserOpener {
public:
    RecordingBrowserOpener();
    ~RecordingBrowserOpener() override;
    RecordingBrowserOpener(const RecordingBrowserOpener&) = delete;
    RecordingBrowserOpener& operator=(const RecordingBrowserOpener&) = delete;

    bool Open(const std::string& address) override;
    bool OpenPage(const std::string& page) override;

    const std::vector<std::string>& Addresses() const { return addresses_; }
    const std::vector<std::string>& Pages() const { return pages_; }
    // What Open answers, to try the callers' failure paths.
    void SetResult(bool result) { result_ = result; }

private:
    std::vector<std::string> addresses_;
    std::vector<std::string> pages_;
    bool result_ = true;
};

}  // namespace engine
