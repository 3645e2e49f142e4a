#include "engine/ui/Raycaster.h"

#include <cmath>

#include "engine/ui/UiWalker.h"

namespace engine {
namespace {

template <class OnHit>
void Collect(const World& world, glm::vec2 screenPoint, OnHit&& onHit) {
    glm::vec2 p = Canvas::ScreenToCanvas(screenPoint);
    UiWalker::Walk(world, [&](Graphic& g, const glm::mat4& m, const UiNodeState& state, const Canvas&) {
        if (!g.raycastTarget() || !state.blocksRaycasts) {
            return;
        }
        if (state.clip && !state.clip->Contains(p)) {
            return;
        }
        float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        if (std::abs(det) < 1e-9f) {
            return;  // scaled to nothing
        }
        // Where the line of sight through p meets the graphic's plane: solve the 2D part.
        glm::vec2 d = p - glm::vec2(m[3]);
        glm::vec2 local((d.x * m[1][1] - d.y * m[1][0]) / det, (m[0][0] * d.y - m[0][1] * d.x) / det);
        if (g.HitTest(local)) {
            onHit(RaycastHit{&g, g.gameObject(), p});
        }
    });
}

}  // namespace

std::optional<RaycastHit> Raycaster::Raycast(const World& world, glm::vec2 screenPoint) {
    std::optional<RaycastHit> top;
    Collect(world, screenPoint, [&](const RaycastHit& h) { top = h; });
    return top;
}

std::vector<RaycastHit> Raycaster::RaycastAll(const World& world, glm::vec2 screenPoint) {
    std::vector<RaycastHit> hits;
    Collect(world, screenPoint, [&](const RaycastHit& h) { hits.insert(hits.begin(), h); });
    return hits;
}

}  // namespace engine
