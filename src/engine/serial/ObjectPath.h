#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ClassInfo;
class Component;
class GameObject;

// How prefabs and scenes name an object or a component inside themselves.
//
//   "Panel/Button"          the first child "Panel" of the root, then its first child "Button"
//   "Panel/#2"              the third child of "Panel", whatever its name
//   "Panel/Button:Image"    the first component on that object that is an Image (or a subclass)
//   "Panel/Button:Image#1"  the second such component
//   ""  /  ":Image"         the root itself (in a prefab, paths start below the root)
//
// In a scene the first step names one of the scene's roots. Writers use "#N" wherever a name
// would not find the object again: a name shared with an earlier sibling, an empty name, or one
// holding '/' or ':' or starting with '#'.
class ObjectPath {
public:
    struct Step {
        std::string name;
        int index = -1;  // >= 0: the child at this position
    };
    struct Parsed {
        std::vector<Step> steps;
        bool hasComponent = false;
        std::string componentType;
        int componentIndex = 0;
    };

    // Throws SerialError for a malformed path ("a//b", "a:", "a:T#x").
    static Parsed Parse(std::string_view text);

    // Which of `count` children a step picks, given their names; -1 for none.
    template <class NameAt>
    static int Pick(const Step& step, size_t count, NameAt nameAt) {
        if (step.index >= 0) {
            return static_cast<size_t>(step.index) < count ? step.index : -1;
        }
        for (size_t i = 0; i < count; ++i) {
            if (nameAt(i) == step.name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Which of `count` components a ":Type#index" picks, given their classes (null when not
    // registered); -1 for none.
    template <class ClassAt>
    static int PickComponent(const ClassInfo& wanted, int index, size_t count, ClassAt classAt) {
        int seen = 0;
        for (size_t i = 0; i < count; ++i) {
            const ClassInfo* c = classAt(i);
            if (c != nullptr && IsA(*c, wanted) && seen++ == index) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // The step that finds the child at `position` named `name`, whose first sibling of that name
    // sits at `firstWithName`.
    static std::string SpellStep(std::string_view name, size_t position, size_t firstWithName);

    // Live objects. `root` is the prefab root the path starts below; null for a path from the
    // scene's roots. The target must lie under `root` (or be it).
    static std::string Spell(const GameObject& target, const GameObject* root);
    static std::string SpellComponent(const Component& target, const GameObject* root);
    static GameObject* FindChild(const GameObject& parent, const Step& step);
    // The component a ":Type#index" picks on `object`; null for none. Throws for an unknown type.
    static Component* FindComponent(const GameObject& object, const std::string& type, int index);

private:
    static bool IsA(const ClassInfo& c, const ClassInfo& wanted);
};

}  // namespace engine
