#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class World;

// Draws the world's user interface once per frame, in the render phase: fits canvases to the
// screen, brings layouts up to date, builds the frame and hands it to the backend. Both the world
// and the backend must outlive it.
class RenderPass {
public:
    RenderPass(World& world, RenderBackend& backend);
    ~RenderPass();
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    // Draws a frame now, outside the frame loop (a screenshot before the first step).
    void RenderNow();
    const DrawList& lastFrame() const { return frame_; }

private:
    World& world_;
    RenderBackend& backend_;
    int hook_ = 0;
    DrawList frame_;
};

}  // namespace engine
