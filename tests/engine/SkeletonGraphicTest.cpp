/*
 * Draws a skeleton through a canvas and a render pass into a backend that keeps its last frame,
 * then counts the textured batches that arrived. At rest there must be none; while an effect plays
 * there must be some.
 */
#include <gtest/gtest.h>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RenderPass.h"

using namespace engine;

namespace {

size_t TexturedBatches(const DrawList& frame) {
    size_t n = 0;
    for (const auto& batch : frame.batches()) {
        // Batches without a texture or without indices do not count, so a frame can hold batches
        // and still give 0.
        n += batch.texture && batch.indexCount > 0 ? 1 : 0;
    }
    return n;
}

TEST(SkeletonGraphic, DrawsThePoseWhileAnEffectPlaysAndNothingAtRest) {
    World world;
    NullRenderBackend backend;
    // Nothing below calls the pass directly: it is tied to the world here, and stepping the world
    // produces the frames read from the backend.
    RenderPass pass(world, backend);
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->SetWorldCamera(canvas->AddComponent<Camera>());
    auto* effect = GameObject::Create("Burst", canvas);
    AssetCatalogue catalogue(STOCKROOM_ASSETS_DIR);
    auto* animation = effect->AddComponent<SkeletonAnimation>();
    animation->SetSkeletonData(catalogue.LoadNow<SkeletonData>("skeletons/boom.skel.json"));
    auto* graphic = effect->AddComponent<SkeletonGraphic>();
    EXPECT_FALSE(graphic->raycastTarget());

    world.Step(0.1f);
    EXPECT_EQ(TexturedBatches(backend.lastFrame()), 0u);  // every slot rests invisible

    ASSERT_NE(animation->SetAnimation(0, "boom", false), nullptr);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_GT(TexturedBatches(backend.lastFrame()), 0u);
}

}  // namespace
