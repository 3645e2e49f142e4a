#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

// Draws nothing; keeps the last frame's draw list so tests can read what would have been drawn.
// Its output follows the screen's size.
class NullRenderBackend final : public RenderBackend {
public:
    glm::ivec2 OutputSize() const override;
    void Submit(const DrawList& frame) override;

    const DrawList& lastFrame() const { return last_; }
    int frameCount() const { return frames_; }

private:
    DrawList last_;
    int frames_ = 0;
};

}  // namespace engine
