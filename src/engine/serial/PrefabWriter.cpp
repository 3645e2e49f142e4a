/*
 * Turns live objects into JSON by walking each tree depth first: WriteNode writes an object's
 * name, flags and rect, then its components, then calls itself for the children. One WriteContext
 * is passed down the whole walk, and the field converters ask it how to write references. The
 * entry points differ in the roots they take, where the context comes from and whether a root's
 * dontDestroyOnLoad is kept.
 */
#include "engine/serial/PrefabWriter.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/PrefabNode.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/SerialTraits.h"
#include "engine/serial/TypeNames.h"

namespace engine {
namespace {

// Euler degrees in the order the transform applies them (z, then x, then y), so that setting
// them gives the rotation back. Worked in doubles and kept to a ten-thousandth of a degree, so
// that writing what was read gives back the same numbers.
glm::vec3 EulerOf(glm::quat rotation) {
    // With y * x * z as the matrix, row 1 column 2 holds -sin x, and the other two angles come
    // from ratios in which cos x cancels. glm indexes by column first, hence the swap in at.
    glm::dmat3 m = glm::mat3_cast(glm::dquat(rotation));
    auto at = [&m](int row, int col) { return m[col][row]; };
    double sx = -at(1, 2);
    double x;
    double y;
    double z;
    // Within about 0.03 degrees of x = ±90, y and z turn about nearly the same axis, so only their
    // combination is known; z = 0 puts it all in y. This branch also keeps a sine rounded past 1
    // away from asin, which would give NaN.
    if (std::abs(sx) > 0.9999999) {
        x = std::copysign(glm::half_pi<double>(), sx);
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0;
    } else {
        x = std::asin(sx);
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    }
    glm::dvec3 degrees = glm::degrees(glm::dvec3(x, y, z));
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(std::round(degrees[i] * 1e4) / 1e4);
    }
    return out;
}

// Rect values hold no references, so the context the converters require is never asked for
// anything here.
class NoContext final : public WriteContext {
public:
    Json WriteObject(const GameObject&) override { return nullptr; }
    Json WriteComponent(const Component&) override { return nullptr; }
};

// The comparison is exact: a pivot of (0.5, 0.5) leaves no key, while (0.5, 0.5001) is written.
template <class V>
void Put(Json& rect, const char* key, const V& value, const V& fallback) {
    if (value != fallback) {
        NoContext none;
        rect[key] = SerialTraits<V>::Write(value, none);
    }
}

Json WriteRect(const RectTransform& t) {
    PrefabRect defaults;
    Json rect = Json::object();
    Put(rect, "anchorMin", t.anchorMin(), defaults.anchorMin);
    Put(rect, "anchorMax", t.anchorMax(), defaults.anchorMax);
    Put(rect, "pivot", t.pivot(), defaults.pivot);
    float z = t.localPosition().z;
    // A depth other than 0 makes this key a three-number array, even when x and y are 0: z = 5
    // gives [0, 0, 5]. The zero fallback can then never match.
    if (z != 0) {
        Put(rect, "anchoredPosition", glm::vec3(t.anchoredPosition(), z), glm::vec3(0));
    } else {
        Put(rect, "anchoredPosition", t.anchoredPosition(), defaults.anchoredPosition);
    }
    Put(rect, "sizeDelta", t.sizeDelta(), defaults.sizeDelta);
    if (t.localRotation() != glm::quat(1, 0, 0, 0)) {
        NoContext none;
        rect["rotation"] = SerialTraits<glm::vec3>::Write(EulerOf(t.localRotation()), none);
    }
    Put(rect, "scale", t.localScale(), defaults.scale);
    return rect;
}

Json WriteNode(const GameObject& object, WriteContext& context, bool sceneRoot) {
    Json node = Json::object();
    node["name"] = object.name();
    if (!object.activeSelf()) {
        node["active"] = false;
    }
    if (sceneRoot && object.dontDestroyOnLoad()) {
        node["dontDestroyOnLoad"] = true;
    }
    Json rect = WriteRect(object.transform());
    if (!rect.empty()) {
        node["rect"] = std::move(rect);
    }
    Json components = Json::array();
    for (size_t i = 0; i < object.componentCount(); ++i) {
        const Component* c = object.GetComponentAt(i);
        if (dynamic_cast<const RectTransform*>(c) != nullptr) {
            continue;
        }
        const ClassInfo* cls = ClassRegistry::Of(*c);
        if (cls == nullptr) {
            throw SerialError(object.Path() + ": component class " + TypeNames::Demangled(typeid(*c)) +
                              " is not registered");
        }
        Json component = Json::object();
        // The short name is used only if looking it up leads back to this class; otherwise the
        // qualified one, such as engine.Image, is written.
        component["type"] = ClassRegistry::Find(cls->name()) == cls ? cls->name() : cls->qualifiedName();
        if (auto* b = dynamic_cast<const Behaviour*>(c); b != nullptr && !b->enabled()) {
            component["enabled"] = false;
        }
        Json fields = Json::object();
        for (const FieldInfo* f : cls->Fields()) {
            if (!f->serialized()) {
                continue;
            }
            // Converters describe only the value, so the object and field are added here. Children
            // are written outside this try, so an error gets just one object path.
            try {
                fields[f->name()] = f->Write(*c, context);
            } catch (const SerialError& e) {
                throw SerialError(object.Path() + ": " + f->DisplayName() + ": " + e.what());
            }
        }
        if (!fields.empty()) {
            component["fields"] = std::move(fields);
        }
        components.push_back(std::move(component));
    }
    if (!components.empty()) {
        node["components"] = std::move(components);
    }
    if (object.childCount() > 0) {
        Json children = Json::array();
        for (size_t i = 0; i < object.childCount(); ++i) {
            children.push_back(WriteNode(*object.GetChild(i), context, false));
        }
        node["children"] = std::move(children);
    }
    return node;
}

}  // namespace

Json PrefabWriter::WritePrefab(const GameObject& root, TreeWriteContext::Outside outside) {
    TreeWriteContext context(root, outside);
    return WriteNode(root, context, false);
}

Json PrefabWriter::WritePrefab(const GameObject& root, TreeWriteContext& context) {
    return WriteNode(root, context, false);
}

Json PrefabWriter::WriteScene(const std::vector<const GameObject*>& roots) {
    // One context covers all the roots, so a reference from one root to another counts as inside.
    TreeWriteContext context(roots, TreeWriteContext::Outside::Refuse);
    Json list = Json::array();
    for (const GameObject* r : roots) {
        list.push_back(WriteNode(*r, context, true));
    }
    return Json{{"roots", std::move(list)}};
}

}  // namespace engine
