#pragma once

#include <cstdint>

#include "engine/core/RectTransform.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class World;

// Draws the world's user interface once per frame, in the render phase: fits canvases to the
// screen, brings layouts up to date, builds the frame and hands it to the backend. A frame in
// which nothing that draws has changed (ViewChanges, the screen's size and safe area) keeps the
// last draw list and hands it over as unchanged, without walking the scene. Both the world and the
// backend must outlive it.
class RenderPass {
public:
    RenderPass(World& world, RenderBackend& backend);
    ~RenderPass();
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    // Draws a frame now, outside the frame loop (a screenshot before the first step).
    void RenderNow();
    const DrawList& lastFrame() const { return frame_; }
    // Whether the last frame kept the one before it.
    bool lastFrameKept() const { return kept_; }

private:
    struct Inputs {
        uint64_t changes = 0;
        glm::ivec2 output{0, 0};
        glm::ivec2 screen{0, 0};
        Rect safeArea;
        bool operator==(const Inputs&) const = default;
    };
    static Inputs Current(glm::ivec2 output);
    void Build(glm::ivec2 output, DrawList& into);
    // In builds with assertions: builds the kept frame again and complains, once, when a change
    // reached no setter that counts it; the frame drawn is then the one just built.
    void CheckKept(glm::ivec2 output);

    World& world_;
    RenderBackend& backend_;
    int hook_ = 0;
    DrawList frame_;
    Inputs builtFrom_;
    bool built_ = false;
    bool kept_ = false;
    int64_t stillFrames_ = 0;  // kept frames in a row
#ifndef NDEBUG
    DrawList check_;
    bool complained_ = false;
#endif
};

}  // namespace engine
