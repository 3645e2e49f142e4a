/*
 * Gives each object an id and keeps a table from id to live object, which handles use to detect
 * destroyed targets. Destroy queues the object with the World, while DestroyImmediate calls its
 * DestroyNow directly.
 */
#include "engine/core/Object.h"

#include <unordered_map>

#include "engine/core/World.h"

namespace engine {
namespace {

struct Registry {
    std::unordered_map<uint64_t, Object*> live;
    // Starts at 1, leaving 0 free to mean no object.
    uint64_t nextId = 1;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

Object::Object() : id_(TheRegistry().nextId++) {
    TheRegistry().live.emplace(id_, this);
}

Object::~Object() {
    // Runs after the derived destructors, so the id still counts as alive during them.
    TheRegistry().live.erase(id_);
    ++destroyedCount_;
}

bool Object::IsAlive(uint64_t id) {
    return id != 0 && TheRegistry().live.contains(id);
}

Object* Object::FindById(uint64_t id) {
    auto& live = TheRegistry().live;
    auto it = live.find(id);
    return it == live.end() ? nullptr : it->second;
}

size_t Object::LiveCount() {
    return TheRegistry().live.size();
}

void Object::Destroy(Object* object) {
    if (object != nullptr) {
        World::Current().QueueDestroy(object);
    }
}

void Object::DestroyImmediate(Object* object) {
    if (object != nullptr) {
        object->DestroyNow();
    }
}

}  // namespace engine
