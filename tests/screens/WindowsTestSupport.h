#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ScreensTestSupport.h"
#include "engine/ui/Text.h"
#include "panels/UIFrame.h"
#include "services/DataControl.h"
#include "services/HintExpand.h"
#include "support/services/FixedClock.h"

namespace screenstest {

// The main scene with the menu shown and a clock the test moves; the windows are opened as a
// player opens them.
class WindowsTest : public ScreensTest, protected testsupport::FixedClock {
protected:
    // Clicks `button` and steps until the window T is on screen.
    template <class T>
    T& Open(const std::string& button) {
        Click(button);
        return Shown<T>();
    }
    template <class T>
    T& Shown() {
        for (int i = 0; i < 10; ++i) {
            engine::Ref<T> window = stockroom::UIFrame::Get<T>();
            if (window && window->gameObject()->activeInHierarchy()) {
                return *window;
            }
            world.Step(kStep);
        }
        throw std::runtime_error("the window did not show");
    }
    bool IsShown(stockroom::PanelType type) {
        engine::Ref<stockroom::UIBase> window = stockroom::UIFrame::Get(type);
        return window && window->gameObject()->activeInHierarchy();
    }

    // The floating hint on screen, or "" when none shows.
    std::string Hint() {
        auto& hint = *stockroom::HintExpand::instance;
        return hint.hintIcon->activeSelf() ? hint.hintContent->text() : std::string();
    }
    // Lets a hint rise and fade away, so the next one can show.
    void LetHintGo() { Run(2.5f); }
};

}  // namespace screenstest
