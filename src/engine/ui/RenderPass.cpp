/*
 * Renders the interface when the world reaches its render phase. A snapshot of what a frame
 * depends on is compared with the one taken after the last build: if they match, the stored draw
 * list is handed over again, otherwise canvases are updated and a new list is built. Without
 * NDEBUG, a kept frame is also rebuilt into a second list and compared, and a difference turns it
 * back into a fresh frame.
 */
#include "engine/ui/RenderPass.h"

#include "engine/core/ViewChanges.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FrameBuilder.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

#ifndef NDEBUG
// Compares exactly, with no tolerance, so even a tiny drift in a position counts as a difference.
bool SameVertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position || a[i].color != b[i].color || a[i].uv != b[i].uv) {
            return false;
        }
    }
    return true;
}

bool SameFrame(const DrawList& a, const DrawList& b) {
    // The counts are compared first because the loops below index both lists by the length of the
    // first.
    if (a.size() != b.size() || !(a.clearColor() == b.clearColor()) || a.indices() != b.indices() ||
        !SameVertices(a.vertices(), b.vertices()) || a.batches().size() != b.batches().size() ||
        a.items().size() != b.items().size()) {
        return false;
    }
    for (size_t i = 0; i < a.batches().size(); ++i) {
        const DrawBatch& x = a.batches()[i];
        const DrawBatch& y = b.batches()[i];
        if (x.texture != y.texture || x.clip != y.clip || x.firstVertex != y.firstVertex ||
            x.vertexCount != y.vertexCount || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount) {
            return false;
        }
    }
    for (size_t i = 0; i < a.items().size(); ++i) {
        const DrawItem& x = a.items()[i];
        const DrawItem& y = b.items()[i];
        if (x.graphic != y.graphic || x.graphicId != y.graphicId || x.batch != y.batch || x.clip != y.clip ||
            x.firstVertex != y.firstVertex || x.vertexCount != y.vertexCount ||
            x.firstIndex != y.firstIndex || x.indexCount != y.indexCount) {
            return false;
        }
    }
    return true;
}
#endif

}  // namespace

RenderPass::RenderPass(World& world, RenderBackend& backend) : world_(world), backend_(backend) {
    // The hook captures this object, so the destructor has to remove it before the object goes
    // away.
    hook_ = world_.AddPhaseHook(FramePhase::Render, [this](float) { RenderNow(); });
}

RenderPass::~RenderPass() {
    world_.RemovePhaseHook(hook_);
}

RenderPass::Inputs RenderPass::Current(glm::ivec2 output) {
    return Inputs{ViewChanges::count(), output, {Screen::width(), Screen::height()}, Screen::safeArea()};
}

void RenderPass::Build(glm::ivec2 output, DrawList& into) {
    Canvas::UpdateCanvases(world_);
    FrameBuilder::Build(world_, output, into);
}

void RenderPass::RenderNow() {
    const glm::ivec2 output = backend_.OutputSize();
    // The flag covers the first frame, when there is no list to keep whatever the snapshot holds.
    kept_ = built_ && Current(output) == builtFrom_;
    if (kept_) {
        CheckKept(output);
        // Asked again because the check may have swapped in a new list, which must then go out as
        // a changed frame below.
        if (kept_) {
            // The backend sees the first still frame as any other, so that what it keeps for a
            // steady picture (a scaled copy that held its size two frames running) is made.
            if (++stillFrames_ == 1) {
                backend_.Submit(frame_);
            } else {
                backend_.SubmitUnchanged(frame_);
            }
            return;
        }
    } else {
        Build(output, frame_);
        // What the layout itself moved is in this frame already.
        builtFrom_ = Current(output);
        built_ = true;
    }
    // After a build, the next two kept frames count 1 and 2: the first is still submitted in full,
    // the second as unchanged.
    stillFrames_ = 0;
    backend_.Submit(frame_);
}

void RenderPass::CheckKept([[maybe_unused]] glm::ivec2 output) {
#ifndef NDEBUG
    Build(output, check_);
    // The snapshot is taken again because the rebuild runs the layout, which can itself count
    // changes.
    if (Current(output) == builtFrom_ && SameFrame(check_, frame_)) {
        return;
    }
    if (!complained_) {
        complained_ = true;
        Log::Error("render: the interface changed with no change counted (ViewChanges) in frame " +
                   std::to_string(world_.frameCount()));
    }
    // Swapping makes the fresh list the current one without copying it; the old list is
    // overwritten by the next check.
    std::swap(frame_, check_);
    builtFrom_ = Current(output);
    kept_ = false;
#endif
}

}  // namespace engine
