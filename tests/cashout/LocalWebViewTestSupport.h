#pragma once

#include "support/TempDir.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "cashout/LocalWebView.h"
#include "cashout/TxInfo.h"
#include "cashout/WebViewMessage.h"
#include "engine/core/World.h"

namespace hosttest {

using testsupport::TempDir;

// Puts the page's hooks back as a fresh run has them (a fresh world brings the engine's services,
// the host's settings and, once its host has loaded them, fresh cash-out values).
inline void ResetHostStatics() {
    stockroom::WebViewMessage::SetScriptRunner(nullptr);
    stockroom::WebViewMessage::SetCloseRequest(nullptr);
}

// Steps the world at 60 frames a second until `done`, for waits on something outside the process
// (a browser, a server): bounded by real time, with a short sleep between frames so the other
// side gets the processor.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done,
                      std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        world.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace hosttest
