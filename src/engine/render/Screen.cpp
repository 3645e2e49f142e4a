/*
 * Reads and changes the screen's size and safe area through one State, looked up in the current
 * EngineContext on every call. Both setters check their input before they write, so a refused call
 * leaves the state as it was. A safe area is cut to the size in force when it is set, so the size
 * must be set first.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <string>

#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

Screen::State& TheState() {
    return EngineContext::Current().Slot<Screen::State>();
}

// Clamps the edges, not the width: on a 1080 wide screen, x -10 with width 50 gives edges 0 and
// 40, so width 40. A rectangle wholly outside collapses to zero size.
Rect ClipToScreen(Rect r, int width, int height) {
    float x0 = std::clamp(r.x, 0.0f, static_cast<float>(width));
    float y0 = std::clamp(r.y, 0.0f, static_cast<float>(height));
    float x1 = std::clamp(r.x + r.width, 0.0f, static_cast<float>(width));
    float y1 = std::clamp(r.y + r.height, 0.0f, static_cast<float>(height));
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

int Screen::width() {
    return TheState().width;
}
int Screen::height() {
    return TheState().height;
}
Rect Screen::safeArea() {
    return TheState().safeArea;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("screen size " + std::to_string(width) + " x " + std::to_string(height) +
                   " refused: both sides must be at least one pixel");
        return;
    }
    auto& s = TheState();
    s.width = width;
    s.height = height;
    if (s.safeAreaSet) {
        // The cut area replaces the stored one, so a later, larger size does not bring back what
        // was lost.
        s.safeArea = ClipToScreen(s.safeArea, width, height);
    } else {
        s.safeArea = Rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    }
}

void Screen::SetSafeArea(Rect area) {
    auto& s = TheState();
    Rect clipped = ClipToScreen(area, s.width, s.height);
    if (clipped.width <= 0 || clipped.height <= 0) {
        Log::Error("safe area refused: it does not overlap the " + std::to_string(s.width) + " x " +
                   std::to_string(s.height) + " screen");
        return;
    }
    s.safeArea = clipped;
    s.safeAreaSet = true;
}

void Screen::Reset() {
    // Also clears safeAreaSet, so the safe area follows SetSize again.
    TheState() = Screen::State{};
}

}  // namespace engine
