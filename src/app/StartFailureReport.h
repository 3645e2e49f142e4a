#pragma once

#include <functional>
#include <string>

namespace app {

// What went wrong while the game started, for the player who started it from a desktop icon: it
// gathers the error lines logged while it lives, and a window run that fails to start shows them
// in a message box as well as on standard error.
class StartFailureReport {
public:
    using Shower = std::function<void(const std::string& title, const std::string& text)>;

    // `shower` shows the box; by default the desktop's message box.
    explicit StartFailureReport(Shower shower = {});
    ~StartFailureReport();
    StartFailureReport(const StartFailureReport&) = delete;
    StartFailureReport& operator=(const StartFailureReport&) = delete;

    // The start failed: in a window run, the gathered errors are shown.
    void Failed(bool window);
    // The gathered error lines, one a line.
    const std::string& Text() const { return text_; }

private:
    Shower shower_;
    std::string text_;
    int sink_;
};

}  // namespace app
