/*
 * Turns the pose of the SkeletonAnimation on the same object into one textured quad per visible
 * slot. The animation supplies each slot's sprite address, matrix and colour, and its SkeletonData
 * supplies the sprite loaded for that address.
 */
#include "engine/anim/SkeletonGraphic.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/MeshSink.h"

namespace engine {

SkeletonGraphic::SkeletonGraphic() {
    SetRaycastTarget(false);
}

void SkeletonGraphic::PopulateMesh(MeshSink& sink) {
    const SkeletonAnimation* animation = gameObject()->GetComponent<SkeletonAnimation>();
    // Without an animation or its data the mesh stays empty.
    if (animation == nullptr || !animation->skeletonData()) {
        return;
    }
    const SkeletonData& data = *animation->skeletonData();
    animation->ForEachVisibleSlot([&](const std::string& address, const glm::mat3& m, const Color& color) {
        std::shared_ptr<Sprite> sprite = data.SpriteFor(address);
        if (!sprite || !sprite->texture()) {
            // Leaves out this slot only; the remaining slots are still drawn.
            return;
        }
        glm::vec2 half = sprite->nativeSize() * 0.5f;
        const PixelRect& r = sprite->textureRect();
        glm::vec2 texSize(sprite->texture()->width(), sprite->texture()->height());
        // Pixels become fractions of the texture: x 64 and width 32 in a texture 256 wide give
        // 0.25 to 0.375.
        glm::vec2 uv0 = glm::vec2(r.x, r.y) / texSize;
        glm::vec2 uv1 = glm::vec2(r.x + r.width, r.y + r.height) / texSize;
        // Upper-left, upper-right, lower-right, lower-left; texture rows run downwards.
        glm::vec2 local[4] = {{-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
        glm::vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
        glm::vec2 pos[4];
        for (int i = 0; i < 4; ++i) {
            // The third component of 1 makes the matrix apply its translation too.
            pos[i] = glm::vec2(m * glm::vec3(local[i], 1));
        }
        sink.SetTexture(sprite->texture());
        sink.SetPartColor(color);
        sink.AddQuad(pos, uv);
    });
}

ENGINE_REGISTER_CLASS(SkeletonGraphic, "engine.SkeletonGraphic") {}

}  // namespace engine
