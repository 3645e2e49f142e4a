#pragma once

#include <string>
#include <vector>

#include "engine/platform/BrowserOpener.h"

namespace engine {

// A stand-in for the system browser in tests: remembers every address it was asked to open and
// installs itself as BrowserOpener::Current() while it lives.
class RecordingBrowserOpener : public BrowserOpener {
public:
    RecordingBrowserOpener();
    ~RecordingBrowserOpener() override;
    RecordingBrowserOpener(const RecordingBrowserOpener&) = delete;
    RecordingBrowserOpener& operator=(const RecordingBrowserOpener&) = delete;

    bool Open(const std::string& address) override;

    const std::vector<std::string>& Addresses() const { return addresses_; }
    // What Open answers, to try the callers' failure paths.
    void SetResult(bool result) { result_ = result; }

private:
    std::vector<std::string> addresses_;
    bool result_ = true;
};

}  // namespace engine
