#pragma once

#include "engine/core/RectTransform.h"
#include "engine/util/ContextRank.h"

namespace engine {

// The screen the game draws on: its size in pixels and its safe area (the part not covered by
// notches or system bars). The window sets them; headless runs and tests set them directly.
class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // In pixels, origin at the lower-left corner of the screen. The whole screen unless set.
    static Rect safeArea();

    // Sizes below one pixel are refused with a logged error. The safe area follows the screen
    // unless one was set explicitly, in which case it is clipped to the new size.
    static void SetSize(int width, int height);
    // Clipped to the screen; an empty result is refused with a logged error.
    static void SetSafeArea(Rect area);
    // Back to the defaults: 1080 x 1920, safe area the whole screen.
    static void Reset();

    // What one run's screen holds, kept by its EngineContext.
    struct State {
        static constexpr ContextRank kContextRank = ContextRank::Screen;
        int width = kDefaultWidth;
        int height = kDefaultHeight;
        Rect safeArea{0, 0, kDefaultWidth, kDefaultHeight};
        bool safeAreaSet = false;
    };
};

}  // namespace engine
