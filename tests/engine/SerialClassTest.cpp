/*
 * Exercises the registry that describes classes so their fields and methods can be reached by
 * name. Two test classes, one derived from the other, are registered at file scope with the fields
 * and methods to expose; the tests then look up the class description, apply it to a live
 * component in a World and compare the member itself with the outcome. Values go in either as
 * JSON, with references written as scene paths, or as typed C++ values that must match the field's
 * type. Refused input is expected to raise SerialError and leave the old value in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/TreeReadContext.h"

namespace {

// The numbers matter: JSON carries the enum as its number, so 19 reads as Cash.
enum class Kind { None, Cash = 19, GiftCard = 20 };

class SerialParent : public engine::Behaviour {
    ENGINE_CLASS(SerialParent, engine::Behaviour)
public:
    int count = 0;
};

class SerialChild : public SerialParent {
    ENGINE_CLASS(SerialChild, SerialParent)
public:
    float speed = 1;
    std::string label;
    Kind kind = Kind::None;
    std::vector<glm::vec2> points;
    glm::vec4 tint{1, 1, 1, 1};
    std::shared_ptr<std::string> data;
    // Not registered: this and lastMessage only record that a method was invoked.
    int clicks = 0;
    std::string lastMessage;
    engine::Ref<SerialChild> ref;

    void OnClickedPlay() { ++clicks; }
    // The cast throws std::bad_any_cast unless the message holds exactly a std::string.
    void Receive(std::any message) { lastMessage = std::any_cast<std::string>(message); }
};

// Attached to a method when it is registered; MethodsWith<ButtonName> later finds the method by
// this type.
struct ButtonName {
    std::string name;
};

}  // namespace

// The part after the dot doubles as the short name, so lookups accept both "SerialParent" and
// "tests.SerialParent".
ENGINE_REGISTER_CLASS(SerialParent, "tests.SerialParent") {
    c.Field("count", &SerialParent::count);
}

ENGINE_REGISTER_CLASS(SerialChild, "tests.SerialChild") {
    c.Field("speed", &SerialChild::speed);
    c.Field("label", &SerialChild::label);
    c.Field("kind", &SerialChild::kind);
    c.Field("points", &SerialChild::points);
    // Registered as a colour, not a plain vec4, so that it reads and writes as hex text such as
    // "#ff000080"; a list of numbers is read too.
    c.Color("tint", &SerialChild::tint);
    // A runtime value can be set and read by name from code, but setting it from JSON is refused
    // as not serialized.
    c.Runtime("Data", &SerialChild::data);
    c.Field("ref", &SerialChild::ref);
    // No member has this name: the setter stores twice the value in the inherited count, so
    // setting 4 gives 8.
    c.Runtime<int>("Doubled", nullptr, [](SerialChild& s, int v) { s.count = 2 * v; });
    c.Method("OnClickedPlay", &SerialChild::OnClickedPlay, ButtonName{"@Play"});
    c.Method("Receive", &SerialChild::Receive);
}

using engine::ClassRegistry;
using engine::Json;
using engine::SerialError;

TEST(SerialClass, FindsClassesByShortAndQualifiedNameAndListsInheritedFields) {
    const engine::ClassInfo* byShort = ClassRegistry::Find("SerialChild");
    ASSERT_NE(byShort, nullptr);
    EXPECT_EQ(byShort, ClassRegistry::Find("tests.SerialChild"));
    EXPECT_EQ(byShort, ClassRegistry::Find<SerialChild>());
    EXPECT_EQ(byShort->base(), ClassRegistry::Find<SerialParent>());
    EXPECT_TRUE(byShort->IsA(typeid(engine::Behaviour)));

    std::vector<std::string> names;
    for (const engine::FieldInfo* f : byShort->Fields()) {
        names.push_back(f->name());
    }
    // The base class's fields come first, then the class's own in the order they were registered,
    // runtime values included.
    EXPECT_EQ(names, (std::vector<std::string>{"count", "speed", "label", "kind", "points", "tint", "Data",
                                               "ref", "Doubled"}));
    EXPECT_EQ(byShort->FindField("points")->typeName(), "list of vec2");
    EXPECT_FALSE(byShort->FindField("Data")->serialized());
}

// Sets a field as automation does: references are paths from the scene's roots.
void SetInScene(const engine::ClassInfo& cls, engine::Component& component, std::string_view field,
                const Json& value) {
    // Built anew for each call, so nothing one set leaves in the context reaches the next.
    engine::TreeReadContext scene = engine::TreeReadContext::ForScene(engine::AssetCatalogue::Main());
    cls.SetJson(component, field, value, scene);
}

TEST(SerialClass, SetsFieldsByNameFromJsonAndRefusesWrongTypes) {
    engine::World world;
    auto* object = engine::GameObject::Create("Thing");
    auto* d = object->AddComponent<SerialChild>();
    const engine::ClassInfo& cls = ClassRegistry::RequireOf(*d);

    SetInScene(cls, *d, "count", 7);
    SetInScene(cls, *d, "kind", 19);
    SetInScene(cls, *d, "points", Json::parse("[[1, 2], [3, 4]]"));
    // The last two digits are the alpha: 0x80 is 128, hence 128 / 255 below.
    SetInScene(cls, *d, "tint", "#ff000080");
    EXPECT_EQ(d->count, 7);
    EXPECT_EQ(d->kind, Kind::Cash);
    ASSERT_EQ(d->points.size(), 2u);
    EXPECT_EQ(d->points[1], glm::vec2(3, 4));
    EXPECT_FLOAT_EQ(d->tint.a, 128.0f / 255.0f);
    EXPECT_EQ(cls.GetJson(*d, "tint"), "#ff000080");

    struct Case {
        const char* field;
        Json value;
        // A fragment looked for anywhere in the error text, so a case can give the full message or
        // just the reason.
        const char* message;
    };
    // An inherited field is reported under the class that declares it, hence SerialParent.count,
    // and a fault inside a list carries the element's index from 0. The largest float is about
    // 3.4e38, so 1e39 and -2e41 are valid doubles that do not fit.
    std::vector<Case> cases = {
        {"count", "seven", "SerialParent.count: expected a whole number, got \"seven\""},
        {"count", 1.5, "expected a whole number"},
        {"speed", true, "SerialChild.speed: expected a number"},
        // Past the float range a number became infinity, written back as null (found by fuzzing
        // the prefab reader).
        {"speed", 1e39, "SerialChild.speed: expected a number that fits float"},
        {"points", Json::parse("[[1, 2], [3, -2e41]]"), "[1]: expected a number that fits float"},
        {"tint", Json::parse("[1, 1, 1e39, 1]"), "expected a number that fits float"},
        {"points", Json::parse("[[1, 2], [3]]"), "[1]: expected an array of 2 numbers"},
        {"tint", "#12345", "expected a colour"},
        {"missing", 1, "SerialChild has no field 'missing'"},
        {"Data", 1, "not serialized"},
    };
    for (const Case& c : cases) {
        try {
            SetInScene(cls, *d, c.field, c.value);
            ADD_FAILURE() << c.field << " accepted " << c.value.dump();
        } catch (const SerialError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The refusals above must leave the earlier values standing. In particular, a list that goes
    // wrong at its second element must not replace the old one with the part already read.
    EXPECT_EQ(d->count, 7);
    EXPECT_EQ(d->points.size(), 2u);
}

TEST(SerialClass, SetsRuntimeValuesByNameWithATypeCheck) {
    engine::World world;
    auto* d = engine::GameObject::Create("Thing")->AddComponent<SerialChild>();
    const engine::ClassInfo& cls = *ClassRegistry::Find("SerialChild");

    auto record = std::make_shared<std::string>("record");
    cls.Set(*d, "Data", record);
    EXPECT_EQ(d->data, record);
    EXPECT_EQ(cls.Get<std::shared_ptr<std::string>>(*d, "Data"), record);
    // The field holds a shared pointer, so an int is refused and the pointer set before stays.
    EXPECT_THROW(cls.Set(*d, "Data", 5), SerialError);
    EXPECT_EQ(d->data, record);
    // An empty any resets the pointer to null instead of failing the type check.
    cls.SetValue(*d, "Data", std::any());
    EXPECT_EQ(d->data, nullptr);
    cls.Set(*d, "speed", 2.5f);
    EXPECT_EQ(d->speed, 2.5f);
    EXPECT_THROW(cls.Set(*d, "speed", 2.5), SerialError);  // a double is not a float
    cls.Set(*d, "Doubled", 4);
    EXPECT_EQ(d->count, 8);
}

TEST(SerialClass, InvokesDeclaredMethodsAndFindsTheirDeclarations) {
    engine::World world;
    auto* d = engine::GameObject::Create("Thing")->AddComponent<SerialChild>();
    const engine::ClassInfo& cls = *ClassRegistry::Find("SerialChild");
    // Gives pairs of a method and its tag. Receive was registered without a ButtonName, so only
    // OnClickedPlay comes back.
    auto buttons = cls.MethodsWith<ButtonName>();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].second->name, "@Play");
    buttons[0].first->Invoke(*d);
    EXPECT_EQ(d->clicks, 1);
    const engine::MethodInfo* receive = cls.FindMethod("Receive");
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(receive->parameterCount(), 1);
    // Wrapped as std::string on purpose: a bare literal would be held as const char* and fail the
    // cast in Receive.
    receive->Invoke(*d, std::any(std::string("RdRefresh")));
    EXPECT_EQ(d->lastMessage, "RdRefresh");
}

namespace {
// Two separate types, because classes are also looked up by type; only their short names collide.
class SameA : public engine::Component {};
class SameB : public engine::Component {};
}  // namespace

TEST(SerialClass, ClassesRegisteredFromOutsideThatShareAShortNameNeedTheirQualifiedName) {
    ClassRegistry::Register<SameA, engine::Component>("alpha.Same", [](auto&) {});
    ClassRegistry::Register<SameB, engine::Component>("beta.Same", [](auto&) {});
    // Find answers an ambiguous short name with null, whereas Require throws and lists the
    // candidates.
    EXPECT_EQ(ClassRegistry::Find("Same"), nullptr);
    EXPECT_EQ(ClassRegistry::Find("beta.Same"), ClassRegistry::Find<SameB>());
    try {
        ClassRegistry::Require("Same");
        ADD_FAILURE() << "found";
    } catch (const SerialError& e) {
        EXPECT_STREQ(e.what(),
                     "component type 'Same' is ambiguous (alpha.Same, beta.Same): use the qualified name");
    }
}

TEST(SerialClass, ReferencesSetByNameArePathsFromTheSceneRoots) {
    engine::World world;
    auto* canvas = engine::GameObject::Create("Canvas");
    engine::GameObject::Create("Box", canvas);
    auto* second = engine::GameObject::Create("Box", canvas);
    auto* d = canvas->AddComponent<SerialChild>();
    auto* target = second->AddComponent<SerialChild>();
    const engine::ClassInfo& cls = ClassRegistry::RequireOf(*d);
    // "#1" picks a child by index from 0, which is needed here as both children are called Box.
    // The component's type follows the colon.
    SetInScene(cls, *d, "ref", "Canvas/#1:SerialChild");
    EXPECT_EQ(d->ref.Get(), target);
    EXPECT_EQ(cls.GetJson(*d, "ref"), "Canvas/#1:SerialChild");
    // Canvas has two children, so index 2 is past the end. The next path names a component of a
    // type that `ref` cannot hold. Neither attempt may disturb the target already set.
    EXPECT_THROW(SetInScene(cls, *d, "ref", "Canvas/#2:SerialChild"), SerialError);
    EXPECT_THROW(SetInScene(cls, *d, "ref", "Canvas:RectTransform"), SerialError);
    EXPECT_EQ(d->ref.Get(), target);
}

TEST(SerialClass, MakesComponentsByNameAndRefusesUnknownOrAbstractOnes) {
    // No World or object is needed: the component is made on its own and owned by the returned
    // pointer.
    auto made = ClassRegistry::Create("SerialChild");
    EXPECT_NE(dynamic_cast<SerialChild*>(made.get()), nullptr);
    EXPECT_THROW(ClassRegistry::Create("NoSuchClass"), SerialError);
    EXPECT_THROW(ClassRegistry::Create("RectTransform"), SerialError);
}
