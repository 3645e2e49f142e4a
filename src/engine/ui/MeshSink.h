#pragma once

#include <memory>
#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/RectTransform.h"
#include "engine/render/DrawList.h"

namespace engine {

class Graphic;

// Receives one graphic's geometry in its local space and appends it to the frame in pixels, with
// the graphic's final colour (colour × tint × fade-group alpha).
class MeshSink {
public:
    MeshSink(DrawList& list, const Graphic& graphic, const glm::mat4& localToPixel, Rgba8 color,
             std::optional<PixelRect> clip, float pixelsPerUnit);
    ~MeshSink();
    MeshSink(const MeshSink&) = delete;
    MeshSink& operator=(const MeshSink&) = delete;

    // Output pixels per reference unit (for pictures made at the output's resolution).
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Rgba8 color() const { return color_; }
    // Pixels per local unit along x and y, counting every scale above the graphic.
    glm::vec2 PixelScale() const;

    // The picture for what follows (null: solid colour). Call before adding geometry.
    void SetTexture(std::shared_ptr<const PixelImage> texture);
    // Multiplies the graphic's colour for the geometry that follows (parts of one graphic with
    // colours of their own, such as a skeleton's slots).
    void SetPartColor(Color part);
    void AddTriangle(const glm::vec2 pos[3], const glm::vec2 uv[3]);
    // Corners in order around the quad.
    void AddQuad(const glm::vec2 pos[4], const glm::vec2 uv[4]);
    // A local rect with the uv rect (u0, v0 at its upper-left, u1, v1 at its lower-right).
    void AddRect(const Rect& r, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight);

private:
    Vertex Make(glm::vec2 local, glm::vec2 uv) const;

    DrawList& list_;
    const Graphic& graphic_;
    glm::mat4 localToPixel_;
    Rgba8 color_;
    Rgba8 baseColor_;
    std::optional<PixelRect> clip_;
    float pixelsPerUnit_;
    bool begun_ = false;
};

}  // namespace engine
