#pragma once

#include <vector>

#include "engine/serial/Json.h"
#include "engine/serial/TreeWriteContext.h"

namespace engine {

class GameObject;

// Writes live objects in the prefab and scene format (docs/assets.md). Values equal to the
// format's defaults are left out; every serialized field of every component is written.
// Throws SerialError for a component whose class is not registered, and, when `outside` is
// Refuse, for a reference to an object outside what is written.
class PrefabWriter {
public:
    static Json WritePrefab(const GameObject& root, TreeWriteContext::Outside outside);
    static Json WritePrefab(const GameObject& root, TreeWriteContext& context);
    static Json WriteScene(const std::vector<const GameObject*>& roots);
};

}  // namespace engine
