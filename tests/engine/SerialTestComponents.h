#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace serialtest {

// A tiny asset type: a ".tpic" file holding "width height".
class TestPicture {
public:
    static constexpr std::string_view kAssetTypeName = "test picture";
    static bool AcceptsExtension(std::string_view ext) { return ext == ".tpic"; }
    static std::shared_ptr<TestPicture> Decode(std::span<const std::byte> bytes, const std::string& address);
    int width = 0;
    int height = 0;
};

enum class Kind { None = 0, Cash = 19, GiftCard = 20 };

// Every kind of field, and a record of what it saw when it woke.
class Holder : public engine::Behaviour {
    ENGINE_CLASS(Holder, engine::Behaviour)
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string label;
    glm::vec2 offset{0, 0};
    glm::vec3 axis{0, 0, 0};
    glm::vec4 tint{1, 1, 1, 1};
    Kind kind = Kind::None;
    std::vector<int> numbers;
    std::vector<std::string> words;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Holder> peer;
    engine::Ref<engine::RectTransform> rect;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::AssetRef<engine::TextAsset> text;
    engine::AssetRef<TestPicture> picture;
    std::vector<engine::AssetRef<TestPicture>> pictures;
    std::vector<glm::vec4> colours;
    engine::AssetRef<engine::PrefabAsset> prefab;

    int countAtAwake = -1;
    bool targetSetAtAwake = false;
    std::string targetPathAtAwake;
    glm::vec3 positionAtAwake{0, 0, 0};
    static int awakes;

    void Awake() override;
};

// A plain component (no lifecycle) that carries a tag.
class Marker : public engine::Component {
    ENGINE_CLASS(Marker, engine::Component)
public:
    std::string tag;
};

// A subclass: its prefab entries carry the inherited fields too.
class SpecialHolder : public Holder {
    ENGINE_CLASS(SpecialHolder, Holder)
public:
    int extra = 0;
};

// Required references of each kind, and one optional reference.
class Wired : public engine::Component {
    ENGINE_CLASS(Wired, engine::Component)
public:
    engine::Ref<engine::GameObject> target;
    engine::Ref<Marker> marker;
    std::vector<engine::Ref<engine::GameObject>> targets;
    engine::AssetRef<engine::TextAsset> text;
    engine::Ref<engine::GameObject> spare;
};

// Registered nowhere: objects that carry it cannot be copied.
class Unregistered : public engine::Component {};

}  // namespace serialtest
