#pragma once

namespace engine {

// A part of the engine that a world steps at a fixed point of each frame and clears as it goes,
// made by its own module on first use (the tweens), so that the world need not know its type.
class FrameStage {
public:
    virtual ~FrameStage() = default;
    virtual void Advance(float scaledDelta) = 0;
    // Gives what the frame made after its Advance the first step it is due in this frame, before
    // the frame is drawn.
    virtual void StartLate() = 0;
    // Ends all it holds; the world calls it once its objects are gone.
    virtual void Clear() = 0;
};

}  // namespace engine
