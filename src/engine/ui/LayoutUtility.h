#pragma once

namespace engine {

class GameObject;

// An object's layout sizes on an axis (0 across, 1 up), from the layout size sources on it;
// zero where none has an opinion. The preferred size is never below the minimum.
class LayoutUtility {
public:
    static float MinSize(const GameObject& object, int axis);
    static float PreferredSize(const GameObject& object, int axis);
    static float FlexibleSize(const GameObject& object, int axis);
    // Inactive objects and those whose layout element says so stay out of layout groups.
    static bool TakesPartInLayout(const GameObject& object);
};

}  // namespace engine
