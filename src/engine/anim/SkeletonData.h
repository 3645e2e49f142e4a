#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Color.h"

namespace engine {

class AssetCatalogue;
class Sprite;

// A skeleton asset: bones in a tree, slots that hang a sprite on a bone, and named animations of
// keyframes. Immutable once decoded and shared by every skeleton component that shows it. The
// JSON form is described in docs/skeleton.md.
class SkeletonData {
public:
    static constexpr std::string_view kAssetTypeName = "skeleton";
    static bool AcceptsExtension(std::string_view ext);  // ".json" (files are named *.skel.json)
    // Throws std::runtime_error naming `address` and what is wrong.
    static std::shared_ptr<SkeletonData> Decode(std::span<const std::byte> bytes, const std::string& address);
    static std::shared_ptr<SkeletonData> Parse(std::string_view json, const std::string& address);

    // How a key moves on to the next one.
    enum class Curve { Linear, Stepped };

    struct Bone {
        std::string name;
        int parent = -1;  // index of an earlier bone, or -1 for a root
        float x = 0;
        float y = 0;
        float rotation = 0;  // degrees, counter-clockwise
        float scaleX = 1;
        float scaleY = 1;
    };
    struct Slot {
        std::string name;
        int bone = 0;
        std::string attachment;  // sprite address; empty shows nothing
        Color color = Color::White();
    };
    template <class V>
    struct Key {
        float time = 0;
        V value{};
        Curve curve = Curve::Linear;
    };
    // Translate and rotate add to the bone's setup values, scale multiplies them.
    struct BoneTimelines {
        int bone = 0;
        std::vector<Key<glm::vec2>> translate;
        std::vector<Key<float>> rotate;
        std::vector<Key<glm::vec2>> scale;
    };
    // Colour and attachment replace the slot's setup values. Attachment keys always step.
    struct SlotTimelines {
        int slot = 0;
        std::vector<Key<Color>> color;
        std::vector<Key<std::string>> attachment;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<BoneTimelines> bones;
        std::vector<SlotTimelines> slots;
    };

    const std::string& address() const { return address_; }
    const std::vector<Bone>& bones() const { return bones_; }
    const std::vector<Slot>& slots() const { return slots_; }
    const std::vector<Animation>& animations() const { return animations_; }
    int FindBone(std::string_view name) const;
    int FindSlot(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;

    // Every sprite address the skeleton names, each once, in the order first named.
    std::vector<std::string> SpriteAddresses() const;
    // Loads every sprite through the catalogue, so a skeleton with a missing or damaged sprite
    // fails its own load. The catalogue calls this once, before anyone gets the skeleton.
    void Resolve(AssetCatalogue& catalogue);
    // A resolved sprite, or null (not resolved, or not one of this skeleton's).
    std::shared_ptr<Sprite> SpriteFor(const std::string& address) const;

private:
    std::string address_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Animation> animations_;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace engine
