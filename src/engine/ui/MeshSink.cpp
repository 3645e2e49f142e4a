/*
 * Turns a graphic's local geometry into coloured pixel vertices and appends them to the draw list.
 * Geometry belongs to an item: SetTexture closes the open one and begins the next, and the
 * destructor closes the last. Vertices take the colour current when they are added. The list and
 * the graphic are held by reference and must outlive the sink.
 */
#include "engine/ui/MeshSink.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/ui/Graphic.h"

namespace engine {

MeshSink::MeshSink(DrawList& list, const Graphic& graphic, const glm::mat4& localToPixel, Rgba8 color,
                   std::optional<PixelRect> clip, float pixelsPerUnit)
    : list_(list),
      graphic_(graphic),
      localToPixel_(localToPixel),
      color_(color),
      baseColor_(color),
      clip_(clip),
      pixelsPerUnit_(pixelsPerUnit) {}

MeshSink::~MeshSink() {
    if (begun_) {
        list_.EndItem();
    }
}

// The lengths of the matrix's x and y columns, so rotation does not matter: a doubling turned by
// 90 degrees has the x column (0, 2), still of length 2.
glm::vec2 MeshSink::PixelScale() const {
    return {glm::length(glm::vec2(localToPixel_[0])), glm::length(glm::vec2(localToPixel_[1]))};
}

void MeshSink::SetTexture(std::shared_ptr<const PixelImage> texture) {
    if (begun_) {
        list_.EndItem();
    }
    list_.BeginItem(&graphic_, graphic_.InstanceId(), std::move(texture), clip_);
    begun_ = true;
}

void MeshSink::SetPartColor(Color part) {
    auto scale = [](uint8_t base, float f) {
        return static_cast<uint8_t>(std::lround(base * std::clamp(f, 0.0f, 1.0f)));
    };
    // Scales the base colour, not the current one, so that successive parts do not darken each
    // other. A base of 200 with a factor of 0.5 gives 100.
    color_ = Rgba8{scale(baseColor_.r, part.r), scale(baseColor_.g, part.g), scale(baseColor_.b, part.b),
                   scale(baseColor_.a, part.a)};
}

Vertex MeshSink::Make(glm::vec2 local, glm::vec2 uv) const {
    glm::vec4 p = localToPixel_ * glm::vec4(local, 0, 1);
    return Vertex{glm::vec2(p), color_, uv};
}

void MeshSink::AddTriangle(const glm::vec2 pos[3], const glm::vec2 uv[3]) {
    // Geometry added without a texture still needs an open item, so a plain one is begun.
    if (!begun_) {
        SetTexture(nullptr);
    }
    list_.AddTriangle(Make(pos[0], uv[0]), Make(pos[1], uv[1]), Make(pos[2], uv[2]));
}

void MeshSink::AddQuad(const glm::vec2 pos[4], const glm::vec2 uv[4]) {
    if (!begun_) {
        SetTexture(nullptr);
    }
    list_.AddQuad(Make(pos[0], uv[0]), Make(pos[1], uv[1]), Make(pos[2], uv[2]), Make(pos[3], uv[3]));
}

void MeshSink::AddRect(const Rect& r, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight) {
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    // Top-left first, clockwise on screen: SDL's software renderer recognises quads in this order
    // as plain rectangle copies, far faster than its triangle rasteriser.
    float top = r.y + r.height, right = r.x + r.width;
    // Local y grows upward, so the top edge is y + height.
    glm::vec2 pos[4] = {{r.x, top}, {right, top}, {right, r.y}, {r.x, r.y}};
    glm::vec2 uv[4] = {
        uvTopLeft, {uvBottomRight.x, uvTopLeft.y}, uvBottomRight, {uvTopLeft.x, uvBottomRight.y}};
    AddQuad(pos, uv);
}

}  // namespace engine
