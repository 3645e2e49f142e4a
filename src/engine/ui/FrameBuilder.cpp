/*
 * Fills the draw list for one frame. It resets the list with the output size and a clear colour,
 * then walks the interface; for each graphic it works out the faded colour, the pixel clip and the
 * matrix to output pixels, and lets the graphic add its geometry through a MeshSink. An exception
 * from one graphic is logged and the walk goes on with the next.
 */
#include "engine/ui/FrameBuilder.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/MeshSink.h"
#include "engine/ui/UiWalker.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The first root canvas whose camera is active and enabled decides; with no such camera the frame
// is cleared to black.
Color ClearColor(const World& world) {
    for (Canvas* c : Canvas::RootCanvases(world)) {
        Camera* cam = c->worldCamera().Get();
        if (cam != nullptr && cam->isActiveAndEnabled()) {
            return cam->backgroundColor();
        }
    }
    return Color::Black();
}

}  // namespace

void FrameBuilder::Build(const World& world, glm::ivec2 outputSize, DrawList& out) {
    out.Reset(outputSize, ClearColor(world));
    float ppu = Canvas::PixelsPerUnit(outputSize.x);
    const Canvas* currentRoot = nullptr;
    glm::mat4 canvasToPixel(1);
    Rect canvasRect;
    UiWalker::Walk(world, [&](Graphic& g, const glm::mat4& localToCanvas, const UiNodeState& state,
                              const Canvas& root) {
        // The mapping depends only on the root canvas and the scale, so it is rebuilt only when
        // the walk reaches another root.
        if (&root != currentRoot) {
            currentRoot = &root;
            canvasRect = root.transform().rect();
            // Canvas y grows upwards and pixel y downwards, hence the negative scale. For a canvas
            // at (-960, -540) sized 1920 by 1080 and a scale of 1, the top left (-960, 540) lands
            // on pixel (0, 0).
            canvasToPixel =
                glm::translate(glm::mat4(1),
                               glm::vec3(-canvasRect.x * ppu, (canvasRect.y + canvasRect.height) * ppu, 0)) *
                glm::scale(glm::mat4(1), glm::vec3(ppu, -ppu, 1));
        }
        Color c = g.DrawColor();
        c.a *= state.alpha;
        if (c.a <= 0) {
            return;
        }
        std::optional<PixelRect> clip;
        if (state.clip) {
            float top = canvasRect.y + canvasRect.height;
            // Edges are rounded, not sizes, so two clips that share an edge in canvas units also
            // share it in pixels, with no gap or overlap.
            int x0 = static_cast<int>(std::lround((state.clip->x - canvasRect.x) * ppu));
            int x1 = static_cast<int>(std::lround((state.clip->x + state.clip->width - canvasRect.x) * ppu));
            // The flip makes the clip's upper edge the smaller pixel y, so y0 comes from y plus
            // height.
            int y0 = static_cast<int>(std::lround((top - state.clip->y - state.clip->height) * ppu));
            int y1 = static_cast<int>(std::lround((top - state.clip->y) * ppu));
            clip = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            if (clip->empty()) {
                return;
            }
        }
        MeshSink sink(out, g, canvasToPixel * localToCanvas, Rgba8::From(c), clip, ppu);
        try {
            g.PopulateMesh(sink);
        } catch (...) {
            Log::Exception(std::current_exception());
        }
    });
}

}  // namespace engine
