#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Base of everything that lives in a world and can be referred to by handle: game objects and
// components. Every object gets an id that is never reused, so a handle can tell a destroyed
// target from a new object that happens to sit at the same address.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return id_; }

    static bool IsAlive(uint64_t id);
    // How many objects have been destroyed so far. While it stays the same every object that was
    // alive is alive still, so ids checked once need no checking again.
    static uint64_t DestroyedCount() { return destroyedCount_; }
    static Object* FindById(uint64_t id);
    static size_t LiveCount();

    // Deferred to the end of the current frame; DestroyImmediate acts at once.
    static void Destroy(Object* object);
    static void DestroyImmediate(Object* object);

protected:
    virtual void DestroyNow() = 0;

private:
    uint64_t id_;
    static inline uint64_t destroyedCount_ = 0;
};

}  // namespace engine
