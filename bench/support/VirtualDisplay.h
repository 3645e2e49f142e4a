#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// The Xvfb (`-screen 0 1280x2000x24`) that a benchmark program's window runs share, started on
// first use on a display number nobody holds, stopped when the program ends.
class VirtualDisplay {
public:
    static VirtualDisplay& Get();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":140" and the like; empty, with `error` saying why, when there is none.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }
    // Ours, with DISPLAY naming this display and SDL told to draw on X.
    std::vector<std::string> Environment() const;

private:
    VirtualDisplay();

    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

}  // namespace bench
