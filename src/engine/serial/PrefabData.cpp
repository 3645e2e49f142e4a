/*
 * Turns prefab or scene JSON into a tree of PrefabNode and can prove that tree loadable before any
 * object exists. Text goes through ParseJson, then FromPrefabJson or FromSceneJson, where a
 * NodeReader checks the structure, resolves component types and field names, and moves the raw
 * field values into the tree. Those values are not interpreted until Check, which runs each one
 * through its FieldInfo with a context that follows references over the parsed nodes. Rect values
 * are the exception and are converted while reading. Errors are reported as SerialError with the
 * source name in front.
 */
#include "engine/serial/PrefabData.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/JsonDepth.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/ReadContext.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/SerialTraits.h"
#include "engine/serial/TypeNames.h"

namespace engine {
namespace {

// For rect values, which are numbers only.
class ValueContext final : public ReadContext {
public:
    ValueContext() : ReadContext(false) {}
    // Throwing turns a request for an asset or a reference into an ordinary value error, which
    // Value reports with the object path and rect key.
    AssetCatalogue& catalogue() override { throw SerialError("no assets here"); }
    GameObject* ResolveObject(const Json&) override { throw SerialError("no references here"); }
    Component* ResolveComponent(const Json&, std::type_index) override {
        throw SerialError("no references here");
    }
};

// Builds nodes recursively from mutable JSON, because field values are moved out of it: the
// document is used up by reading. Messages take their source name from the PrefabData, so its
// source_ must be set before the first Read.
class NodeReader {
public:
    NodeReader(const PrefabData& data, bool scene) : data_(data), scene_(scene) {}

    // Objects deeper than this are refused: every later walk of the tree recurses.
    static constexpr int kMaxDepth = 100;

    PrefabNode Read(Json& j, const std::string& parentPath, bool isRoot, int depth = 0) {
        // The root is depth 0, so depth 99 is the last one accepted. An object level costs two
        // JSON levels, the object and its "children" list, so this limit is met before the 256 of
        // ParseJsonBounded.
        if (depth >= kMaxDepth) {
            Fail(parentPath, "objects are nested deeper than " + std::to_string(kMaxDepth));
        }
        if (!j.is_object()) {
            Fail(parentPath.empty() ? "(root)" : parentPath + "/?",
                 "an object must be a JSON object, got " + serial_detail::Text(j));
        }
        PrefabNode node;
        std::string path = parentPath;
        // Looked up ahead of the loop because keys come in file order: "children" may stand before
        // "name", and messages from below need the full path.
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) {
                Fail(parentPath + "/?", "\"name\" must be a string");
            }
            node.name = it->get<std::string>();
        }
        // This path is for messages and includes the root's name, as in "Canvas/Panel/Button". A
        // reference inside a prefab starts below the root and would be "Panel/Button".
        path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            Json& v = it.value();
            if (key == "name") {
                continue;
            } else if (key == "active") {
                node.active = Bool(v, path, key);
            } else if (key == "dontDestroyOnLoad") {
                // The key itself is refused elsewhere, even with the value false.
                if (!scene_ || !isRoot) {
                    Fail(path, "only a scene's roots can survive scene loads");
                }
                node.dontDestroyOnLoad = Bool(v, path, key);
            } else if (key == "rect") {
                ReadRect(v, path, node.rect);
            } else if (key == "components") {
                if (!v.is_array()) {
                    Fail(path, "\"components\" must be a list");
                }
                for (Json& c : v) {
                    node.components.push_back(ReadComponent(c, path));
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    Fail(path, "\"children\" must be a list");
                }
                for (Json& c : v) {
                    // File order is kept, since a "#2" step picks a child by position and a shared
                    // name picks the first match.
                    node.children.push_back(Read(c, path, false, depth + 1));
                }
            } else {
                // Unknown keys fail instead of being skipped, so a misspelt key cannot silently
                // leave a default in place.
                Fail(path, "unknown key \"" + key + "\"");
            }
        }
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw SerialError(data_.Where(path, what));
    }

    // Numbers and strings are refused, so 0, 1 and "true" do not pass for booleans.
    bool Bool(const Json& v, const std::string& path, const std::string& key) const {
        if (!v.is_boolean()) {
            Fail(path, "\"" + key + "\" must be true or false");
        }
        return v.get<bool>();
    }

    // Converts with the same SerialTraits that fit the target's type and adds the object path and
    // rect key to any message. The value is written straight into the rect; a failure abandons the
    // whole tree, so a partial one is not kept.
    template <class V>
    void Value(const Json& v, V& out, const std::string& path, const std::string& key) {
        try {
            ValueContext context;
            SerialTraits<V>::Read(v, out, context);
        } catch (const SerialError& e) {
            Fail(path, "rect." + key + ": " + e.what());
        }
    }

    // Positions and sizes past this many pixels are refused: nothing that far can be drawn, and
    // pictures made to a size (texts) would ask for more memory than there is.
    static constexpr float kMaxPixels = 1e6f;

    // The limit is inclusive: 1000000 passes, and either component beyond it, in either direction,
    // fails.
    void Within(glm::vec2 v, const std::string& path, const std::string& key) const {
        if (std::abs(v.x) > kMaxPixels || std::abs(v.y) > kMaxPixels) {
            Fail(path, "rect." + key + " must be within -1000000..1000000");
        }
    }

    void ReadRect(const Json& j, const std::string& path, PrefabRect& rect) {
        if (!j.is_object()) {
            Fail(path, "\"rect\" must be an object");
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            if (key == "anchorMin") {
                Value(v, rect.anchorMin, path, key);
            } else if (key == "anchorMax") {
                Value(v, rect.anchorMax, path, key);
            } else if (key == "pivot") {
                Value(v, rect.pivot, path, key);
            } else if (key == "anchoredPosition") {
                // [x, y] or [x, y, z]: the third number is the depth.
                if (v.is_array() && v.size() == 3) {
                    glm::vec3 p;
                    Value(v, p, path, key);
                    rect.anchoredPosition = glm::vec2(p);
                    rect.z = p.z;
                    // The depth is copied into both components so that the two-component test can
                    // be used for a single number.
                    Within(glm::vec2(p.z), path, key);
                } else {
                    // Any other shape goes to the vec2 reader, which accepts or refuses it; rect.z
                    // keeps the value it had.
                    Value(v, rect.anchoredPosition, path, key);
                }
                Within(rect.anchoredPosition, path, key);
            } else if (key == "sizeDelta") {
                Value(v, rect.sizeDelta, path, key);
                Within(rect.sizeDelta, path, key);
            } else if (key == "rotation") {
                Value(v, rect.rotation, path, key);
            } else if (key == "scale") {
                Value(v, rect.scale, path, key);
            } else {
                Fail(path, "unknown rect key \"" + key + "\"");
            }
        }
    }

    // Resolves the class and its fields now, but leaves the field values as JSON for Check and for
    // building.
    PrefabComponent ReadComponent(Json& j, const std::string& path) {
        if (!j.is_object()) {
            Fail(path, "a component must be a JSON object, got " + serial_detail::Text(j));
        }
        // Found before the other keys are walked, because "enabled" and "fields" are judged
        // against the class and may stand before "type" in the file.
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) {
            Fail(path, "a component needs a \"type\"");
        }
        PrefabComponent c;
        // Require knows the type name but not where it was used, so its message is thrown again
        // with the object path.
        try {
            c.type = &ClassRegistry::Require(type->get<std::string>());
        } catch (const SerialError& e) {
            Fail(path, e.what());
        }
        // A class without a factory would throw in ClassInfo::Create; refusing it here stops the
        // load before anything is made.
        if (!c.type->CanCreate()) {
            Fail(path, "component type '" + c.type->name() + "' cannot be made by name");
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            Json& v = it.value();
            if (key == "type") {
                continue;
            } else if (key == "enabled") {
                // A component outside the Behaviour hierarchy may not carry the key at all, even
                // as true.
                if (!c.type->IsA(typeid(Behaviour))) {
                    Fail(path, c.type->name() + " cannot be disabled");
                }
                c.enabled = Bool(v, path, key);
            } else if (key == "fields") {
                if (!v.is_object()) {
                    Fail(path, c.type->name() + ": \"fields\" must be an object");
                }
                for (auto f = v.begin(); f != v.end(); ++f) {
                    // The lookup covers inherited fields, and where a subclass redeclares a name
                    // it yields the subclass's entry.
                    const FieldInfo* field = c.type->FindField(f.key());
                    if (field == nullptr) {
                        Fail(path, c.type->name() + " has no field '" + f.key() + "'");
                    }
                    if (!field->serialized()) {
                        Fail(path, field->DisplayName() + " is not serialized");
                    }
                    // Moving avoids copying large values. It empties the value in the source JSON
                    // but leaves the key, so the iteration can go on.
                    c.fields.emplace_back(field, std::move(f.value()));
                }
            } else {
                Fail(path, c.type->name() + ": unknown key \"" + key + "\"");
            }
        }
        return c;
    }

    // Used for Where alone, which reads just the source name, so it does not matter that the roots
    // are still being filled in.
    const PrefabData& data_;
    bool scene_;
};

// Resolves references against the parsed tree: no objects exist yet, so it only proves that
// each path names something of the right kind.
class NodeCheckContext final : public ReadContext {
public:
    NodeCheckContext(const PrefabData& data, AssetCatalogue& catalogue)
        : ReadContext(true), data_(data), catalogue_(catalogue) {}

    AssetCatalogue& catalogue() override { return catalogue_; }

    // Success is returned as null, since there is no object to give; a bad reference is reported
    // by throwing.
    GameObject* ResolveObject(const Json& ref) override {
        ObjectPath::Parsed path = Parse(ref);
        if (path.hasComponent) {
            throw SerialError(serial_detail::Text(ref) + " names a component where an object is expected");
        }
        // Called for its throw; the node it finds is not needed.
        Walk(path, ref);
        return nullptr;
    }

    // Two tests apply: the path's own type picks a component, and that component must then be of
    // the type the field wants. "Panel:RectTransform" can name a real component and still be
    // refused for a reference to Image.
    Component* ResolveComponent(const Json& ref, std::type_index wanted) override {
        ObjectPath::Parsed path = Parse(ref);
        if (!path.hasComponent) {
            throw SerialError(serial_detail::Text(ref) + " names no component: add \":Type\"");
        }
        const PrefabNode& node = Walk(path, ref);
        const ClassInfo& type = ClassRegistry::Require(path.componentType);
        const ClassInfo* rect = ClassRegistry::Find<RectTransform>();
        // The rect transform is every object's first component.
        size_t count = node.components.size() + 1;
        // Index 0 stands for the rect transform and k for components[k - 1]. With two Images on
        // the node, ":Image#1" searches three entries, passes over the rect and the first Image,
        // and returns 2, which is components[1].
        int i = ObjectPath::PickComponent(type, path.componentIndex, count, [&](size_t k) {
            return k == 0 ? rect : node.components[k - 1].type;
        });
        if (i < 0) {
            throw SerialError(serial_detail::Text(ref) + " names no component");
        }
        // Undoes the shift by one used in the search above.
        const ClassInfo* found = i == 0 ? rect : node.components[static_cast<size_t>(i) - 1].type;
        if (!found->IsA(wanted)) {
            throw SerialError(serial_detail::Text(ref) + " is a " + found->name() + ", not a " +
                              TypeNames::Of(wanted));
        }
        return nullptr;
    }

private:
    static ObjectPath::Parsed Parse(const Json& ref) {
        // Tested first because get_ref on another kind of value throws a JSON exception, which the
        // SerialError handler in Check would not catch.
        if (!ref.is_string()) {
            throw SerialError("expected a path, got " + serial_detail::Text(ref));
        }
        return ObjectPath::Parse(ref.get_ref<const std::string&>());
    }

    // Follows the steps from node to node and returns a reference into the tree, or throws when a
    // step finds nothing. In a prefab, "Panel/#2" takes the root's first child named "Panel", then
    // that child's third child; with two children there, Pick gives -1 and the walk ends.
    const PrefabNode& Walk(const ObjectPath::Parsed& path, const Json& ref) const {
        const auto& roots = data_.roots();
        const PrefabNode* current = nullptr;
        size_t first = 0;
        if (data_.isScene()) {
            if (path.steps.empty()) {
                throw SerialError(serial_detail::Text(ref) +
                                  " names no object: a scene path starts with a root's name");
            }
            int i = ObjectPath::Pick(path.steps[0], roots.size(),
                                     [&](size_t k) -> const std::string& { return roots[k].name; });
            current = i < 0 ? nullptr : &roots[static_cast<size_t>(i)];
            // The first step has been spent on choosing the root, so the loop starts at the
            // second.
            first = 1;
        } else {
            // An empty path stays here and names the root itself. FromPrefabJson stores exactly
            // one root, so front() has something to return.
            current = &roots.front();
        }
        for (size_t s = first; s < path.steps.size() && current != nullptr; ++s) {
            const auto& children = current->children;
            int i = ObjectPath::Pick(path.steps[s], children.size(),
                                     [&](size_t k) -> const std::string& { return children[k].name; });
            current = i < 0 ? nullptr : &children[static_cast<size_t>(i)];
        }
        if (current == nullptr) {
            throw SerialError(serial_detail::Text(ref) + " names no object");
        }
        return *current;
    }

    const PrefabData& data_;
    AssetCatalogue& catalogue_;
};

// A required reference is unset when the file leaves it out, writes null, or writes a list that
// is empty or holds a null.
bool IsUnset(const PrefabComponent& c, const FieldInfo& field) {
    // Comparing addresses works because the reader's FindField and the Fields() loop in Check hand
    // out pointers from the same class listing.
    auto it =
        std::find_if(c.fields.begin(), c.fields.end(), [&](const auto& f) { return f.first == &field; });
    if (it == c.fields.end() || it->second.is_null()) {
        return true;
    }
    const Json& value = it->second;
    // For a list, ["A", null] counts as unset just like []. A single value counts as set unless it
    // is null, so the empty path, which names a prefab's root, is a set reference.
    return value.is_array() && (value.empty() || std::any_of(value.begin(), value.end(),
                                                             [](const Json& e) { return e.is_null(); }));
}

}  // namespace

Json PrefabData::ParseJson(std::string_view text, const std::string& source) {
    try {
        return ParseJsonBounded<Json>(text);
    } catch (const Json::exception& e) {
        // A parse error, or a number too large for a double (an out_of_range, not a parse error).
        throw SerialError(source + ": malformed JSON: " + e.what());
    } catch (const JsonTooDeep& e) {
        throw SerialError(source + ": " + e.what());
    }
}

// Parsed before `source` is moved on: as one call's arguments, the move could come first (it does
// with gcc) and the error would name no file.
PrefabData PrefabData::ParsePrefab(std::string_view text, std::string source) {
    Json root = ParseJson(text, source);
    return FromPrefabJson(std::move(root), std::move(source));
}

PrefabData PrefabData::ParseScene(std::string_view text, std::string source) {
    Json document = ParseJson(text, source);
    return FromSceneJson(std::move(document), std::move(source));
}

// Takes the JSON by value because the reader moves field values out of it.
PrefabData PrefabData::FromPrefabJson(Json root, std::string source) {
    PrefabData data;
    // Has to come before reading, since NodeReader's messages begin with this name.
    data.source_ = std::move(source);
    data.roots_.push_back(NodeReader(data, false).Read(root, "", true));
    return data;
}

PrefabData PrefabData::FromSceneJson(Json document, std::string source) {
    PrefabData data;
    data.source_ = std::move(source);
    data.isScene_ = true;
    // The order matters: contains is asked before operator[], which on a mutable object would
    // insert a missing key. An empty list passes and gives a scene without roots.
    if (!document.is_object() || !document.contains("roots") || !document["roots"].is_array()) {
        throw SerialError(data.source_ + ": a scene is an object with a list of \"roots\"");
    }
    // "roots" is the one key allowed at the top level.
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it.key() != "roots") {
            throw SerialError(data.source_ + ": unknown key \"" + it.key() + "\"");
        }
    }
    NodeReader reader(data, true);
    for (Json& r : document["roots"]) {
        data.roots_.push_back(reader.Read(r, "", true));
    }
    return data;
}

// Counts nodes, not components, and includes inactive ones. A root with two children, one of which
// has a child of its own, gives 4.
size_t PrefabData::ObjectCount() const {
    std::function<size_t(const PrefabNode&)> count = [&](const PrefabNode& n) {
        size_t total = 1;
        for (const PrefabNode& c : n.children) {
            total += count(c);
        }
        return total;
    };
    size_t total = 0;
    for (const PrefabNode& r : roots_) {
        total += count(r);
    }
    return total;
}

// Gives messages their common shape, such as "menu.json: Canvas/Panel: unknown key "colour"".
std::string PrefabData::Where(const std::string& objectPath, const std::string& what) const {
    return source_ + ": " + objectPath + ": " + what;
}

// Goes depth first, a node's components before its children, and throws at the first problem.
// Values are read into scratch storage, so the tree is unchanged and can be built from afterwards.
void PrefabData::Check(AssetCatalogue& catalogue) const {
    NodeCheckContext context(*this, catalogue);
    std::function<void(const PrefabNode&, const std::string&)> visit = [&](const PrefabNode& node,
                                                                           const std::string& parentPath) {
        std::string path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        for (const PrefabComponent& c : node.components) {
            for (const auto& [field, value] : c.fields) {
                try {
                    field->Check(value, context);
                } catch (const SerialError& e) {
                    throw SerialError(Where(path, field->DisplayName() + ": " + e.what()));
                }
            }
            // A second pass over the class's fields is needed because a field the file leaves out
            // does not appear in c.fields. Fields() includes inherited ones, so a base class's
            // required references bind its subclasses too.
            for (const FieldInfo* field : c.type->Fields()) {
                if (field->required() && IsUnset(c, *field)) {
                    throw SerialError(Where(path, field->DisplayName() + ": required, but not set"));
                }
            }
        }
        for (const PrefabNode& child : node.children) {
            visit(child, path);
        }
    };
    for (const PrefabNode& r : roots_) {
        visit(r, "");
    }
}

}  // namespace engine
