/*
 * Translates between path text and positions in an object tree, in both directions. Parse cuts
 * text into steps and an optional component part, Spell and SpellComponent climb from a live
 * target to write such text, and the Find methods look up one step or one component. Writing and
 * reading have to count alike: a bare name means the first sibling of that name, an index is
 * zero-based, and components are counted with their subclasses. A change to one side therefore
 * needs the same change on the other.
 */
#include "engine/serial/ObjectPath.h"

#include <charconv>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/SerialError.h"

namespace engine {
namespace {

// Takes the whole text or nothing. from_chars stops at the first character that is no digit, so
// "2x" fails the end test; "-1" parses as an int and fails the sign test, and a number too large
// for int comes back as an error.
bool ParseIndex(std::string_view digits, int& out) {
    if (digits.empty()) {
        return false;
    }
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return error == std::errc() && end == digits.data() + digits.size() && out >= 0;
}

bool NeedsIndex(std::string_view name) {
    return name.empty() || name.front() == '#' || name.find('/') != std::string_view::npos ||
           name.find(':') != std::string_view::npos;
}

// Position of `object` among `siblings` and of the first sibling with its name.
template <class List>
std::pair<size_t, size_t> Place(const GameObject& object, size_t count, List at) {
    // `first` starts at `count` to mean "not found yet". The name is compared before the identity,
    // so an object with a unique name finds itself. For siblings A, B, B and the last of them, the
    // result is {2, 1}, which SpellStep turns into "#2".
    size_t position = 0;
    size_t first = count;
    for (size_t i = 0; i < count; ++i) {
        const GameObject* s = at(i);
        if (first == count && s->name() == object.name()) {
            first = i;
        }
        if (s == &object) {
            position = i;
            break;
        }
    }
    return {position, first};
}

}  // namespace

ObjectPath::Parsed ObjectPath::Parse(std::string_view text) {
    Parsed out;
    auto fail = [&](const char* why) -> void {
        throw SerialError("malformed path \"" + std::string(text) + "\": " + why);
    };
    std::string_view objectPart = text;
    if (size_t colon = text.find(':'); colon != std::string_view::npos) {
        objectPart = text.substr(0, colon);
        std::string_view component = text.substr(colon + 1);
        // The index has to be read before the '#' part is cut off. Without a '#', componentIndex
        // stays 0, the first match.
        if (size_t hash = component.find('#'); hash != std::string_view::npos) {
            if (!ParseIndex(component.substr(hash + 1), out.componentIndex)) {
                fail("the component index is not a number");
            }
            component = component.substr(0, hash);
        }
        if (component.empty()) {
            fail("no component type after ':'");
        }
        out.hasComponent = true;
        out.componentType = std::string(component);
    }
    // Nothing before the colon, or no text at all, means zero steps: the path stays at its
    // starting object.
    if (objectPart.empty()) {
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t slash = objectPart.find('/', start);
        std::string_view step =
            objectPart.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (step.empty()) {
            fail("empty step");
        }
        Step s;
        if (step.front() == '#') {
            if (!ParseIndex(step.substr(1), s.index)) {
                fail("a '#' step needs a child index");
            }
        } else {
            s.name = std::string(step);
        }
        out.steps.push_back(std::move(s));
        if (slash == std::string_view::npos) {
            break;
        }
        // After a trailing slash the next round starts at the end of the text, gets an empty step
        // and fails, so "a/" is refused just like "a//b".
        start = slash + 1;
    }
    return out;
}

std::string ObjectPath::SpellStep(std::string_view name, size_t position, size_t firstWithName) {
    if (NeedsIndex(name) || firstWithName != position) {
        return std::string("#").append(std::to_string(position));
    }
    return std::string(name);
}

std::string ObjectPath::Spell(const GameObject& target, const GameObject* root) {
    std::vector<std::string> steps;
    // The walk stops before `root`, so root's own name is left out and a target equal to `root`
    // gives "". With a null root it goes on through the topmost parent, whose siblings are the
    // world's roots.
    for (const GameObject* o = &target; o != root && o != nullptr; o = o->parent()) {
        std::pair<size_t, size_t> place;
        if (const GameObject* p = o->parent()) {
            place = Place(*o, p->childCount(), [p](size_t i) { return p->GetChild(i); });
        } else {
            World& world = World::Current();
            place = Place(*o, world.rootCount(), [&world](size_t i) { return world.GetRoot(i); });
        }
        steps.push_back(SpellStep(o->name(), place.first, place.second));
    }
    std::string path;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        path += (path.empty() ? "" : "/") + *it;
    }
    return path;
}

std::string ObjectPath::SpellComponent(const Component& target, const GameObject* root) {
    const GameObject& owner = *target.gameObject();
    const ClassInfo& cls = ClassRegistry::RequireOf(target);
    // Counts the earlier components that PickComponent would also match, subclasses included and
    // unregistered ones skipped. If a subclass of Image sits before the target Image, the index is
    // 1 and the path ends in ":Image#1".
    int index = 0;
    for (size_t i = 0; i < owner.componentCount(); ++i) {
        const Component* c = owner.GetComponentAt(i);
        if (c == &target) {
            break;
        }
        const ClassInfo* ci = ClassRegistry::Of(*c);
        if (ci != nullptr && ci->IsA(cls)) {
            ++index;
        }
    }
    // The short name, unless another class shares it.
    std::string type = ClassRegistry::Find(cls.name()) == &cls ? cls.name() : cls.qualifiedName();
    std::string path = Spell(owner, root) + ":" + type;
    if (index > 0) {
        path.append("#").append(std::to_string(index));
    }
    return path;
}

GameObject* ObjectPath::FindChild(const GameObject& parent, const Step& step) {
    int i = Pick(step, parent.childCount(),
                 [&parent](size_t k) -> const std::string& { return parent.GetChild(k)->name(); });
    return i < 0 ? nullptr : parent.GetChild(static_cast<size_t>(i));
}

Component* ObjectPath::FindComponent(const GameObject& object, const std::string& type, int index) {
    const ClassInfo& wanted = ClassRegistry::Require(type);
    int i = PickComponent(wanted, index, object.componentCount(),
                          [&object](size_t k) { return ClassRegistry::Of(*object.GetComponentAt(k)); });
    return i < 0 ? nullptr : object.GetComponentAt(static_cast<size_t>(i));
}

// Defined here because the header only forward-declares ClassInfo, while its PickComponent
// template needs this test.
bool ObjectPath::IsA(const ClassInfo& c, const ClassInfo& wanted) {
    return c.IsA(wanted);
}

}  // namespace engine
