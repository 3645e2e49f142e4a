#pragma once

#include <cstdint>

namespace engine {

class Component;

// What the interface's per-frame passes (layout, drawing, input) make of a component, learned once
// for each class. A cast that fails walks the class's bases comparing their names (libstdc++ may
// compare type names as strings), and these passes ask it of every component of every node, every
// frame; the answer depends only on the class.
class ComponentKind {
public:
    static constexpr uint16_t kOther = 0;
    static constexpr uint16_t kBehaviour = 1 << 0;
    static constexpr uint16_t kGraphic = 1 << 1;
    static constexpr uint16_t kFadeGroup = 1 << 2;
    static constexpr uint16_t kRectMask = 1 << 3;
    static constexpr uint16_t kCanvas = 1 << 4;
    static constexpr uint16_t kSafeArea = 1 << 5;
    static constexpr uint16_t kAspectRatioFitter = 1 << 6;
    static constexpr uint16_t kContentSizeFitter = 1 << 7;
    static constexpr uint16_t kLayoutGroup = 1 << 8;
    static constexpr uint16_t kScrollView = 1 << 9;
    static constexpr uint16_t kLayoutSizeSource = 1 << 10;
    static constexpr uint16_t kLayoutElement = 1 << 11;

    // The kinds `c` is, or-ed together.
    static uint16_t Of(const Component& c);

private:
    static uint16_t Learn(const Component& c);
};

}  // namespace engine
