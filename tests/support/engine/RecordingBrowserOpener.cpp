/*
 * Both open calls record their argument before returning the one shared result, so refused
 * requests are logged too.
 */
#include "support/engine/RecordingBrowserOpener.h"

namespace engine {

RecordingBrowserOpener::RecordingBrowserOpener() {
    SetCurrent(this);
}

RecordingBrowserOpener::~RecordingBrowserOpener() {
    // An opener installed after this one stays current when this one goes.
    if (&Current() == this) {
        SetCurrent(nullptr);
    }
}

bool RecordingBrowserOpener::Open(const std::string& address) {
    addresses_.push_back(address);
    return result_;
}

bool RecordingBrowserOpener::OpenPage(const std::string& page) {
    pages_.push_back(page);
    return result_;
}

}  // namespace engine
