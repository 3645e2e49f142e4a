#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Where a platform's event pump sends pointer events: the window knows pointers and wheels, not the
// interface they land on, which the input module works out in its own phase.
class PointerInput {
public:
    static constexpr int kMousePointer = -1;

    virtual void PointerDown(int pointerId, glm::vec2 position) = 0;
    virtual void PointerMove(int pointerId, glm::vec2 position) = 0;
    virtual void PointerUp(int pointerId, glm::vec2 position) = 0;
    // Wheel notches at a position; y > 0 away from the user.
    virtual void Scroll(glm::vec2 position, glm::vec2 delta) = 0;

protected:
    ~PointerInput() = default;
};

}  // namespace engine
