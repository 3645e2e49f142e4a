#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Color.h"
#include "engine/render/PixelImage.h"
#include "engine/render/PixelRect.h"

namespace engine {

class Graphic;

// One vertex in output pixels (origin top-left, y down); laid out as SDL_Vertex so that a batch
// goes to SDL without a copy.
struct Vertex {
    glm::vec2 position;
    Rgba8 color;
    glm::vec2 uv;
};

// Consecutive triangles with the same picture and clip rectangle, drawn in one call.
struct DrawBatch {
    std::shared_ptr<const PixelImage> texture;  // null: solid colour
    std::optional<PixelRect> clip;
    size_t firstVertex = 0;
    size_t vertexCount = 0;
    size_t firstIndex = 0;  // indices count from the batch's first vertex
    size_t indexCount = 0;
};

// What one graphic contributed, in draw order; tests and tools read these.
struct DrawItem {
    const Graphic* graphic = nullptr;
    uint64_t graphicId = 0;
    size_t batch = 0;
    size_t firstVertex = 0;
    size_t vertexCount = 0;
    size_t firstIndex = 0;  // into the frame's indices, which count from the batch's first vertex
    size_t indexCount = 0;
    std::optional<PixelRect> clip;
};

// A whole frame, ready for a backend: clear colour, then batches in order.
class DrawList {
public:
    void Reset(glm::ivec2 size, Color clear);

    glm::ivec2 size() const { return size_; }
    Color clearColor() const { return clear_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<DrawItem>& items() const { return items_; }

    // Starts the contribution of one graphic.
    void BeginItem(const Graphic* graphic, uint64_t id, std::shared_ptr<const PixelImage> texture,
                   std::optional<PixelRect> clip);
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    // Corners in order around the quad.
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    // Drops an item that added nothing.
    void EndItem();

private:
    size_t AddVertex(const Vertex& v);

    glm::ivec2 size_{0, 0};
    Color clear_ = Color::Black();
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawItem> items_;
};

}  // namespace engine
