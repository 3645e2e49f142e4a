/*
 * Ties frame drawing to the object's lifetime: a render-phase hook updates canvases, builds the
 * draw list and submits it.
 */
#include "engine/render/RenderPass.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameBuilder.h"

namespace engine {

RenderPass::RenderPass(World& world, RenderBackend& backend) : world_(world), backend_(backend) {
    hook_ = world_.AddPhaseHook(FramePhase::Render, [this](float) { RenderNow(); });
}

RenderPass::~RenderPass() {
    // The hook's lambda captures this, so it must not outlive the pass.
    world_.RemovePhaseHook(hook_);
}

void RenderPass::RenderNow() {
    Canvas::UpdateCanvases(world_);
    FrameBuilder::Build(world_, backend_.OutputSize(), frame_);
    backend_.Submit(frame_);
}

}  // namespace engine
