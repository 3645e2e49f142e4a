/*
 * Builds a frame as flat vertex and index arrays, cut into batches that a backend can draw with
 * one call each. Reset starts the frame; each graphic then calls BeginItem, adds its shapes and
 * calls EndItem. Shapes go to the last batch and the last item, so one of each must exist before a
 * shape is added.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::Reset(glm::ivec2 size, Color clear) {
    size_ = size;
    clear_ = clear;
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    items_.clear();
}

void DrawList::BeginItem(const Graphic* graphic, uint64_t id, std::shared_ptr<const PixelImage> texture,
                         std::optional<PixelRect> clip) {
    // Compared with the last batch alone, since joining an earlier one would change the draw
    // order.
    bool same = !batches_.empty() && batches_.back().texture == texture && batches_.back().clip == clip;
    if (!same) {
        DrawBatch b;
        b.texture = std::move(texture);
        b.clip = clip;
        b.firstVertex = vertices_.size();
        b.firstIndex = indices_.size();
        batches_.push_back(std::move(b));
    }
    items_.push_back(
        DrawItem{graphic, id, batches_.size() - 1, vertices_.size(), 0, indices_.size(), 0, clip});
}

size_t DrawList::AddVertex(const Vertex& v) {
    vertices_.push_back(v);
    auto& b = batches_.back();
    ++b.vertexCount;
    ++items_.back().vertexCount;
    // Relative to the batch: with firstVertex 8 and 9 vertices stored, this gives 0.
    return vertices_.size() - 1 - b.firstVertex;
}

void DrawList::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    size_t ia = AddVertex(a);
    size_t ib = AddVertex(b);
    size_t ic = AddVertex(c);
    indices_.insert(indices_.end(), {static_cast<int>(ia), static_cast<int>(ib), static_cast<int>(ic)});
    batches_.back().indexCount += 3;
    items_.back().indexCount += 3;
}

void DrawList::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    size_t ia = AddVertex(a);
    size_t ib = AddVertex(b);
    size_t ic = AddVertex(c);
    size_t id = AddVertex(d);
    int i[4] = {static_cast<int>(ia), static_cast<int>(ib), static_cast<int>(ic), static_cast<int>(id)};
    indices_.insert(indices_.end(), {i[0], i[1], i[2], i[0], i[2], i[3]});
    batches_.back().indexCount += 6;
    items_.back().indexCount += 6;
}

void DrawList::EndItem() {
    if (items_.empty() || items_.back().vertexCount != 0) {
        return;
    }
    items_.pop_back();
    // BeginItem may have opened a batch for this item alone; one holding earlier items' vertices
    // stays.
    if (!batches_.empty() && batches_.back().vertexCount == 0) {
        batches_.pop_back();
    }
}

}  // namespace engine
