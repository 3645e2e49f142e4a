#include "engine/platform/BrowserOpener.h"

#include <atomic>

#ifdef __EMSCRIPTEN__
#include "engine/platform/browser/WindowBrowserOpener.h"
#else
#include "engine/platform/XdgBrowserOpener.h"
#endif

namespace engine {
namespace {

std::atomic<BrowserOpener*> installed{nullptr};

}  // namespace

BrowserOpener& BrowserOpener::Current() {
    if (BrowserOpener* opener = installed.load()) {
        return *opener;
    }
#ifdef __EMSCRIPTEN__
    static WindowBrowserOpener system;
#else
    static XdgBrowserOpener system;
#endif
    return system;
}

void BrowserOpener::SetCurrent(BrowserOpener* opener) {
    installed.store(opener);
}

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
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
