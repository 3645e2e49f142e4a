/*
 * Finds the graphics under screen points by walking the interface in draw order and taking each
 * point back into the graphic's local space for its own hit test. All three public calls share
 * CollectEach and differ in what they keep of the hits.
 */
#include "engine/ui/Raycaster.h"

#include <cmath>

#include "engine/ui/UiWalker.h"

namespace engine {
namespace {

// Calls onHit(index, hit) for every raycast target under each of `points` (canvas units), in
// draw order, bottom first.
template <class OnHit>
void CollectEach(const World& world, const std::vector<glm::vec2>& points, OnHit&& onHit) {
    UiWalker::Walk(world, [&](Graphic& g, const glm::mat4& m, const UiNodeState& state, const Canvas&) {
        if (!g.raycastTarget() || !state.blocksRaycasts) {
            return;
        }
        // The determinant of the matrix's 2D part, by which the solution below divides.
        float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        if (std::abs(det) < 1e-9f) {
            return;  // scaled to nothing
        }
        for (size_t i = 0; i < points.size(); ++i) {
            glm::vec2 p = points[i];
            // The clip is compared with the canvas point, before any conversion to local space.
            if (state.clip && !state.clip->Contains(p)) {
                continue;
            }
            // Where the line of sight through p meets the graphic's plane: solve the 2D part.
            glm::vec2 d = p - glm::vec2(m[3]);
            // With scale 2 and offset (100, 50), the point (120, 60) gives d = (20, 10), det = 4
            // and local (10, 5).
            glm::vec2 local((d.x * m[1][1] - d.y * m[1][0]) / det, (m[0][0] * d.y - m[0][1] * d.x) / det);
            if (g.HitTest(local)) {
                onHit(i, RaycastHit{&g, g.gameObject(), p});
            }
        }
    });
}

template <class OnHit>
void Collect(const World& world, glm::vec2 screenPoint, OnHit&& onHit) {
    CollectEach(world, {Canvas::ScreenToCanvas(screenPoint)}, [&](size_t, const RaycastHit& h) { onHit(h); });
}

}  // namespace

std::optional<RaycastHit> Raycaster::Raycast(const World& world, glm::vec2 screenPoint) {
    std::optional<RaycastHit> top;
    // Later hits are drawn above earlier ones, so the last one to overwrite top wins.
    Collect(world, screenPoint, [&](const RaycastHit& h) { top = h; });
    return top;
}

std::vector<RaycastHit> Raycaster::RaycastAll(const World& world, glm::vec2 screenPoint) {
    std::vector<RaycastHit> hits;
    // Inserting at the front turns draw order into topmost first.
    Collect(world, screenPoint, [&](const RaycastHit& h) { hits.insert(hits.begin(), h); });
    return hits;
}

std::vector<std::optional<RaycastHit>> Raycaster::RaycastEach(const World& world,
                                                              const std::vector<glm::vec2>& screenPoints) {
    std::vector<glm::vec2> points;
    points.reserve(screenPoints.size());
    for (glm::vec2 p : screenPoints) {
        points.push_back(Canvas::ScreenToCanvas(p));
    }
    // Matches screenPoints index by index; a point that hits nothing keeps an empty entry.
    std::vector<std::optional<RaycastHit>> top(screenPoints.size());
    CollectEach(world, points, [&](size_t i, const RaycastHit& h) { top[i] = h; });
    return top;
}

}  // namespace engine
