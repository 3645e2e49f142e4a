/*
 * Follows prefabs and scenes from JSON to live objects and back: the catalogue loads and checks a
 * PrefabAsset, Instantiate builds a tree from it or copies a live object, and PrefabWriter turns
 * the result into JSON again. Tests that build objects start with a World of their own, whose root
 * count, together with Object::LiveCount, shows whether a failure left anything behind. The Holder
 * component has fields of many kinds and notes what it saw when it woke, so references and the
 * order of filling and waking can be checked. Input that must fail on loading is written to a
 * scratch directory first.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SerialTestComponents.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/assets/SceneFiles.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/PrefabBuilder.h"
#include "engine/serial/PrefabData.h"
#include "engine/serial/PrefabWriter.h"
#include "engine/serial/SerialError.h"
#include "engine/util/Log.h"

using engine::AssetCatalogue;
using engine::GameObject;
using engine::Json;
using engine::PrefabAsset;
using serialtest::Holder;
using serialtest::Marker;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(STOCKROOM_FIXTURES_DIR) / "engine";

// The references checked in the round trip lead into the written tree itself, so the strict choice
// for outside references fits here.
Json Written(const GameObject& root) {
    return engine::PrefabWriter::WritePrefab(root, engine::TreeWriteContext::Outside::Refuse);
}

// A directory of its own for files a test writes, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        // The counter keeps apart several directories made by one process, and the process id
        // keeps apart test processes that run at the same time.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("stockroom-serial-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    // The name may contain folders, as in UIPrefabs/x.prefab, and a file stream does not create
    // them. The temporary stream closes at the end of its statement, so the text is in the file
    // when Write returns.
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(Prefab, LoadsNestedObjectsComponentsListsAndReferencesAndRoundTrips) {
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    auto prefab = catalogue.LoadNow<PrefabAsset>("UIPrefabs/Panel.prefab");
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = prefab->Instantiate(canvas);

    ASSERT_EQ(panel->parent(), canvas);
    EXPECT_EQ(panel->transform().anchorMax(), glm::vec2(1, 1));
    GameObject* shelf = panel->Find("Shelf");
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->childCount(), 2u);
    GameObject* first = shelf->GetChild(0);
    GameObject* second = shelf->GetChild(1);
    EXPECT_EQ(shelf->transform().anchoredPosition(), glm::vec2(0, 120));
    // A quaternion holds half the angle: a turn of 15 degrees about z has z = sin(7.5 degrees),
    // about 0.1305.
    EXPECT_NEAR(shelf->transform().localRotation().z, std::sin(glm::radians(15.0f) / 2), 1e-6);
    EXPECT_EQ(shelf->transform().localScale(), glm::vec3(2, 2, 1));
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(first->GetComponent<Marker>()->tag, "first");

    auto* h = panel->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->speed, 1.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->label, "Étagère");
    EXPECT_EQ(h->offset, glm::vec2(10, -4));
    EXPECT_EQ(h->tint, glm::vec4(1, 128.0f / 255.0f, 0, 1));
    EXPECT_EQ(h->kind, serialtest::Kind::Cash);
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h->words, (std::vector<std::string>{"a", "b"}));
    // References are compared as pointers with objects found through the tree, which shows that
    // they lead to this very instance and not merely to something of the same name.
    EXPECT_EQ(h->target.Get(), first);
    EXPECT_EQ(h->peer.Get(), second->GetComponent<Holder>());
    EXPECT_EQ(h->rect.Get(), &shelf->transform());
    ASSERT_EQ(h->targets.size(), 4u);
    EXPECT_EQ(h->targets[0].Get(), first);
    EXPECT_EQ(h->targets[1].Get(), second);
    // An empty reference keeps its place in the list, so the entry after it is still found at
    // index 3.
    EXPECT_EQ(h->targets[2].Get(), nullptr);
    EXPECT_EQ(h->targets[3].Get(), panel);
    EXPECT_EQ(h->text->text(), "Hello, shelf ✓\n");
    EXPECT_EQ(h->text.address, "Texts/hello.txt");
    EXPECT_EQ(h->picture->width, 4);
    // Loading the same address again gives the same object, so the field and a direct load share
    // one asset.
    EXPECT_EQ(h->picture.asset, catalogue.LoadNow<serialtest::TestPicture>("Pictures/a.tpic"));
    ASSERT_EQ(h->pictures.size(), 2u);
    EXPECT_EQ(h->pictures[0].asset, h->picture.asset);
    EXPECT_FALSE(h->pictures[1]);
    EXPECT_EQ(h->prefab->root().name, "Item");
    EXPECT_EQ(h->colours, (std::vector<glm::vec4>{{0, 0, 0, 0}, {0.25f, 0.5f, 0.75f, 1}}));

    auto* inner = second->GetComponent<Holder>();
    EXPECT_FALSE(inner->enabled());
    EXPECT_EQ(inner->target.Get(), panel);

    // Written out and read back, the tree is the same, and its references point into the new copy.
    Json once = Written(*panel);
    // The JSON names assets by address, so the catalogue is needed to find them again; the last
    // check of this test expects the very same text asset.
    auto again = PrefabAsset::FromJson(once, "written.prefab", catalogue);
    GameObject* copy = again->Instantiate(canvas);
    // Equal JSON proves equal names and values, but paths look alike in both trees. The pointer
    // check after it shows that the copy's peer is its own grandchild.
    EXPECT_EQ(Written(*copy), once);
    auto* copied = copy->GetComponent<Holder>();
    EXPECT_EQ(copied->peer.Get(), copy->Find("Shelf")->GetChild(1)->GetComponent<Holder>());
    EXPECT_EQ(copied->text.asset, h->text.asset);
}

TEST(Prefab, CopyOfASceneObjectRemapsInsideReferencesAndKeepsOutsideOnes) {
    engine::World world;
    GameObject* outside = GameObject::Create("Outside");
    auto* outsideHolder = outside->AddComponent<Holder>();
    GameObject* original = GameObject::Create("Row");
    original->transform().SetAnchoredPosition({5, 6});
    GameObject* a = GameObject::Create("Item", original);
    GameObject* b = GameObject::Create("Item", original);  // same name: only its position tells it apart
    a->transform().SetLocalEulerAngles({30, 45, 60});
    auto* h = original->AddComponent<Holder>();
    h->target = b;
    h->peer = outsideHolder;
    h->targets = {a, b, outside, original};
    // The empty address means that the picture cannot be found again through a catalogue. A copy
    // has to carry over the shared asset itself, as checked below.
    h->picture = {"", std::make_shared<serialtest::TestPicture>()};  // made in code, no address
    auto* bh = b->AddComponent<Holder>();
    bh->peer = h;

    size_t objects = engine::Object::LiveCount();
    GameObject* copy = engine::Instantiate(*original);
    ASSERT_NE(copy, original);
    // Outside, Row and the copy: without a parent given, the copy becomes a root of the world.
    EXPECT_EQ(world.rootCount(), 3u);
    EXPECT_GT(engine::Object::LiveCount(), objects);
    auto* ch = copy->GetComponent<Holder>();
    GameObject* ca = copy->GetChild(0);
    GameObject* cb = copy->GetChild(1);
    // Both children are named Item, so a lookup by name alone could stop at the first and give ca.
    EXPECT_EQ(ch->target.Get(), cb);
    EXPECT_EQ(ch->peer.Get(), outsideHolder);
    ASSERT_EQ(ch->targets.size(), 4u);
    EXPECT_EQ(ch->targets[0].Get(), ca);
    EXPECT_EQ(ch->targets[1].Get(), cb);
    EXPECT_EQ(ch->targets[2].Get(), outside);
    EXPECT_EQ(ch->targets[3].Get(), copy);
    EXPECT_EQ(ch->picture.asset, h->picture.asset);
    EXPECT_EQ(cb->GetComponent<Holder>()->peer.Get(), ch);
    EXPECT_EQ(copy->transform().anchoredPosition(), glm::vec2(5, 6));
    // A quaternion and its negative describe the same rotation, so the absolute value of their dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(ca->transform().localRotation(), a->transform().localRotation())), 1, 1e-6);

    // A component copied alone brings its object, and the counterpart comes back.
    Holder* copiedInner = engine::Instantiate(*bh, original);
    ASSERT_NE(copiedInner, nullptr);
    EXPECT_NE(copiedInner, bh);
    EXPECT_EQ(copiedInner->gameObject()->parent(), original);
    EXPECT_EQ(copiedInner->peer.Get(), h);  // outside the copied object: the same component
}

TEST(Prefab, WorldPositionStaysOrLocalValuesStay) {
    engine::World world;
    GameObject* left = GameObject::Create("Left");
    left->transform().SetAnchoredPosition({100, 0});
    GameObject* right = GameObject::Create("Right");
    right->transform().SetAnchoredPosition({-50, 20});
    // A parent with another position and scale than Left makes the two ways of copying give
    // different results.
    right->transform().SetLocalScale({2, 2, 1});
    GameObject* item = GameObject::Create("Item", left);
    item->transform().SetAnchoredPosition({10, 10});

    item->AddComponent<Holder>();
    GameObject* kept = engine::Instantiate(*item, right, true);
    EXPECT_NEAR(glm::distance(kept->transform().position(), item->transform().position()), 0, 1e-4);
    // The component must already see the final world position when it wakes, so placing the copy
    // has to come before waking it.
    EXPECT_EQ(kept->GetComponent<Holder>()->positionAtAwake, kept->transform().position());
    // The parent scales by 2, so the copy's own scale has to become 0.5 to leave 1 in the world.
    EXPECT_NEAR(kept->transform().lossyScale().x, 1, 1e-6);
    GameObject* local = engine::Instantiate(*item, right, false);
    // Here the local values are carried over unchanged, so in the world the copy takes on the
    // position and the double scale of Right.
    EXPECT_EQ(local->transform().anchoredPosition(), glm::vec2(10, 10));
    EXPECT_EQ(local->transform().localScale(), glm::vec3(1));
}

TEST(Prefab, InstanceFromAnInactiveTemplateOrUnderAnInactiveParentWakesNothingUntilSwitchedOn) {
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    auto prefab = catalogue.LoadNow<PrefabAsset>("UIPrefabs/Panel.prefab");
    // The counter is static and goes on from test to test, so only the difference from this value
    // means anything.
    int before = Holder::awakes;

    prefab->SetRootActive(false);
    GameObject* fromAsset = prefab->Instantiate(nullptr);
    // The switch belongs to the loaded prefab and not to the instance, so it is put back as soon
    // as the instance exists. The instance keeps the state it was made with.
    prefab->SetRootActive(true);
    EXPECT_FALSE(fromAsset->activeSelf());
    EXPECT_EQ(Holder::awakes, before);
    fromAsset->SetActive(true);
    EXPECT_EQ(Holder::awakes, before + 1);  // the inner Holder's object stays switched off
    auto* h = fromAsset->GetComponent<Holder>();
    // The Holder woke only when its object was switched on, and by then its fields were filled: it
    // saw the count of 3 from the file and a target that was set.
    EXPECT_EQ(h->countAtAwake, 3);
    EXPECT_TRUE(h->targetSetAtAwake);

    GameObject* closed = GameObject::Create("Closed");
    closed->SetActive(false);
    GameObject* underClosed = engine::Instantiate(*fromAsset, closed);
    // activeSelf is the object's own switch and is copied as true; it is the closed parent that
    // keeps the copy from waking.
    EXPECT_TRUE(underClosed->activeSelf());
    EXPECT_EQ(Holder::awakes, before + 1);
    closed->SetActive(true);
    // Opening the parent wakes one Holder, not two, because the inner object was copied with its
    // own switch still off.
    EXPECT_EQ(Holder::awakes, before + 2);
    EXPECT_EQ(underClosed->GetComponent<Holder>()->countAtAwake, 3);

    fromAsset->SetActive(false);
    // The copy takes over the off switch but not the fact that the source has already woken, so no
    // further awakening is counted.
    GameObject* fromInactive = engine::Instantiate(*fromAsset);
    EXPECT_FALSE(fromInactive->activeSelf());
    EXPECT_EQ(Holder::awakes, before + 2);
}

TEST(Prefab, BadInputFailsWithFileObjectAndFieldAndLeavesTheSceneAsItWas) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> fragments;
    };
    // Puts the given fields into a Holder on the child Box of Root, which is why the errors
    // expected for these cases name Root/Box.
    auto holder = [](const std::string& fields) {
        return R"({"name": "Root", "children": [{"name": "Box", "components": [{"type": "Holder", "fields": )" +
               fields + "}]}]}";
    };
    // Makes a chain of objects, each the sole child of the one before: nested(1) is {"name": "N",
    // "children": []}. An object and its child list count as two levels of JSON.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += R"({"name": "N", "children": [)";
        }
        for (int i = 0; i < depth; ++i) {
            text += "]}";
        }
        return text;
    };
    // The two depth limits need different sizes. nested(120) comes to 240 levels of JSON, which
    // stays under 256 and so reaches the limit of 100 objects, while nested(20000) and the 300
    // brackets already fail as JSON. The circular case closes its loop by naming the file it is
    // stored in itself.
    std::vector<Case> cases = {
        {"malformed", R"({"name": "Root", "children": [)", {"malformed.prefab", "malformed JSON"}},
        {"unknown-type",
         R"({"name": "Root", "components": [{"type": "Nope"}]})",
         {"unknown-type.prefab", "Root", "unknown component type 'Nope'"}},
        {"unknown-field",
         holder(R"({"cuont": 1})"),
         {"unknown-field.prefab", "Root/Box", "no field 'cuont'"}},
        {"wrong-type",
         holder(R"({"count": "three"})"),
         {"Root/Box", "Holder.count", "expected a whole number"}},
        {"wrong-list", holder(R"({"numbers": [1, "2"]})"), {"Root/Box", "Holder.numbers", "[1]"}},
        {"dangling",
         holder(R"({"target": "Box/Nothing"})"),
         {"Root/Box", "Holder.target", "names no object"}},
        {"wrong-component",
         holder(R"({"peer": "Box:RectTransform"})"),
         {"Root/Box", "Holder.peer", "is a RectTransform, not a Holder"}},
        {"missing-asset",
         holder(R"({"text": "Texts/none.txt"})"),
         {"missing-asset.prefab", "Root/Box", "Holder.text", "'Texts/none.txt' not found"}},
        {"wrong-asset", holder(R"({"text": "Pictures/a.tpic"})"), {"Holder.text", "is not a text"}},
        {"damaged-asset",
         holder(R"({"picture": "Pictures/broken.tpic"})"),
         {"Holder.picture", "'Pictures/broken.tpic' is damaged"}},
        {"escaping-asset", holder(R"({"text": "../outside.txt"})"), {"Holder.text", "refused"}},
        {"circular",
         holder(R"({"prefab": "UIPrefabs/circular.prefab"})"),
         {"circular.prefab", "Holder.prefab", "refers back to itself"}},
        {"unknown-key", R"({"name": "Root", "chlidren": []})", {"Root", "unknown key \"chlidren\""}},
        {"deep-json", nested(20000), {"deep-json.prefab", "JSON nested deeper than 256 levels"}},
        {"deep-value",
         holder(std::string(300, '[') + std::string(300, ']')),
         {"deep-value.prefab", "JSON nested deeper than 256 levels"}},
        {"huge-size",
         R"({"name": "Root", "rect": {"sizeDelta": [1e38, 10]}})",
         {"huge-size.prefab", "Root", "rect.sizeDelta must be within -1000000..1000000"}},
        {"far-position",
         R"({"name": "Root", "rect": {"anchoredPosition": [0, 0, -2e6]}})",
         {"Root", "rect.anchoredPosition must be within"}},
        {"deep-objects", nested(120), {"deep-objects.prefab", "N/N", "objects are nested deeper than 100"}},
    };

    ScratchDir dir;
    // With the pictures in place, the wrong-asset and damaged-asset cases fail for the type or
    // content of a file that exists, not because it is missing.
    std::filesystem::copy(kFixtures / "Pictures", dir.path() / "Pictures");
    for (const Case& c : cases) {
        dir.Write(std::string("UIPrefabs/") + c.name + ".prefab", c.text);
    }
    engine::World world;
    // An object already in the scene gives the counts below something to protect.
    GameObject::Create("Existing");
    AssetCatalogue catalogue(dir.path());
    size_t roots = world.rootCount();
    size_t objects = engine::Object::LiveCount();
    for (const Case& c : cases) {
        std::string address = std::string("UIPrefabs/") + c.name + ".prefab";
        // Faults of parsing, of checking and of referenced assets all have to arrive as
        // AssetError; an exception of another type would end the test at the first such case.
        try {
            catalogue.LoadNow<PrefabAsset>(address);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const engine::AssetError& e) {
            for (const std::string& f : c.fragments) {
                EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << c.name << ": " << e.what();
            }
            EXPECT_NE(std::string(e.what()).find(address), std::string::npos) << e.what();
        }
        // The counts were taken once before the loop and are compared after each case, so the
        // message names the case that left something behind.
        EXPECT_EQ(world.rootCount(), roots) << c.name;
        EXPECT_EQ(engine::Object::LiveCount(), objects) << c.name;
    }
}

// Read directly rather than through the catalogue (which adds the address itself), malformed text
// is a SerialError that names the file. A number past the range of a double is refused by the JSON
// library as out of range, not as a parse error, and escaped as such; and the file's name was moved
// away before the parse error was made. Both found by fuzzing the reader.
TEST(Prefab, MalformedJsonIsASerialErrorNamingTheFile) {
    for (const std::string prefab :
         {R"({"name": "Root", "rect": {"sizeDelta": [1e400, 10]}})", R"({"name": "Root", "rect": )"}) {
        // The faulty prefab becomes the sole root of a scene, so both parsers meet both faults: a
        // number beyond the largest double, about 1.8e308, and a text that breaks off.
        const std::string scene = R"({"roots": [)" + prefab + "]}";
        for (bool isScene : {false, true}) {
            try {
                isScene ? engine::PrefabData::ParseScene(scene, "scenes/Big.scene")
                        : engine::PrefabData::ParsePrefab(prefab, "UIPrefabs/Big.prefab");
                ADD_FAILURE() << "parsed";
            } catch (const engine::SerialError& e) {
                // Position 0 is required: the message has to begin with the file's name, not just
                // contain it.
                EXPECT_EQ(std::string(e.what()).find(isScene ? "scenes/Big.scene: malformed JSON: "
                                                             : "UIPrefabs/Big.prefab: malformed JSON: "),
                          0u)
                    << e.what();
            }
        }
    }
}

TEST(Prefab, AFailingBuildDestroysWhatItMade) {
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    GameObject* parent = GameObject::Create("Parent");
    size_t roots = world.rootCount();
    size_t objects = engine::Object::LiveCount();
    int awakes = Holder::awakes;

    // Unchecked data, so the failure comes while the objects are being made.
    Json tree =
        Json::parse(R"({"name": "Root", "children": [{"name": "A", "components": [{"type": "Holder"}]},
        {"name": "B", "components": [{"type": "Holder", "fields": {"target": "A/Missing"}}]}]})");
    // A is in order and the fault lies in B, so part of the tree can exist when the build stops. A
    // path in a prefab starts below the root: A is found, but has no child Missing.
    auto data = engine::PrefabData::FromPrefabJson(tree, "unchecked.prefab");
    try {
        engine::PrefabBuilder::Options options;
        options.parent = parent;
        engine::PrefabBuilder::BuildPrefab(data, catalogue, options);
        ADD_FAILURE() << "built";
    } catch (const engine::SerialError& e) {
        EXPECT_STREQ(e.what(), "unchecked.prefab: Root/B: Holder.target: \"A/Missing\" names no object");
    }
    EXPECT_EQ(world.rootCount(), roots);
    // A child left under the parent would not change the number of roots, so the parent is checked
    // as well.
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(engine::Object::LiveCount(), objects);
    // Not even the Holder of A, which has no fault, may have woken: waking has to wait until the
    // whole tree is in order.
    EXPECT_EQ(Holder::awakes, awakes);

    // A live object with a component of an unregistered class cannot be copied.
    GameObject* odd = GameObject::Create("Odd", parent);
    odd->AddComponent<serialtest::Unregistered>();
    // Counted again now that Odd exists, so the comparison covers just the failed copy. The
    // unregistered component sits on a child, which means that the refusal has to work from inside
    // the tree.
    objects = engine::Object::LiveCount();
    EXPECT_THROW(engine::Instantiate(*parent), engine::SerialError);
    EXPECT_EQ(world.rootCount(), roots);
    EXPECT_EQ(engine::Object::LiveCount(), objects);
}

TEST(Prefab, SceneFilesReplaceTheSceneAndKeepSurvivors) {
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    // This lets the world find scenes by name through the catalogue: "Nowhere" is looked for as
    // scenes/Nowhere.scene, as the last error below shows.
    engine::SceneFiles::Install(world, catalogue);
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->SetDontDestroyOnLoad(true);
    // A Ref turns false when its object is destroyed, so it can still be tested after the load,
    // when a plain pointer would dangle.
    engine::Ref<GameObject> old(GameObject::Create("Old"));

    ASSERT_TRUE(world.LoadSceneNow("Shop"));
    EXPECT_FALSE(old);
    // Keeper survives and stays first; Sound and Canvas come from the file, and Old is gone.
    ASSERT_EQ(world.rootCount(), 3u);
    EXPECT_EQ(world.GetRoot(0), keeper);
    GameObject* sound = world.GetRoot(1);
    EXPECT_EQ(sound->name(), "Sound");
    EXPECT_TRUE(sound->dontDestroyOnLoad());
    GameObject* counter = world.Find("Canvas/Counter");
    ASSERT_NE(counter, nullptr);
    // The references run both ways between two roots, so neither root can be completed without the
    // other.
    EXPECT_EQ(sound->GetComponent<Holder>()->target.Get(), counter);
    EXPECT_EQ(counter->GetComponent<Holder>()->peer.Get(), sound->GetComponent<Holder>());
    EXPECT_TRUE(sound->GetComponent<Holder>()->HasAwoken());
    // The first root woke with the whole scene in place.
    EXPECT_EQ(sound->GetComponent<Holder>()->targetPathAtAwake, "Canvas/Counter");

    // Written back, the scene reads the same.
    Json written = engine::PrefabWriter::WriteScene({sound, world.GetRoot(2)});
    EXPECT_EQ(written["roots"][0]["dontDestroyOnLoad"], true);
    // In a scene a path begins with the name of a root, as there is no single root to start from.
    // A reference to a component adds its type after a colon, as in "Sound:Holder".
    EXPECT_EQ(written["roots"][0]["components"][0]["fields"]["target"], "Canvas/Counter");
    EXPECT_EQ(written["roots"][1]["children"][0]["components"][0]["fields"]["peer"], "Sound:Holder");
    EXPECT_NO_THROW(engine::PrefabData::FromSceneJson(written, "written.scene").Check(catalogue));

    // Loading it again keeps the survivors of the first load.
    world.LoadScene("Shop");
    // LoadScene returns no result here; the load it asks for is complete after this step.
    world.Step(0.1f);
    // Keeper and the first Sound are marked to survive, and a new Sound and Canvas join them: 2 +
    // 2 = 4. The first Canvas goes.
    EXPECT_EQ(world.rootCount(), 4u);

    engine::CapturingLogSink log;
    size_t objects = engine::Object::LiveCount();
    // A failed load is told by the result and the log, not by an exception, so the caller can
    // carry on with the scene it has.
    EXPECT_FALSE(world.LoadSceneNow("Broken"));
    EXPECT_TRUE(log.Contains("scenes/Broken.scene")) << log.Lines().front().text;
    EXPECT_TRUE(log.Contains("Half: Holder.count: expected a whole number"));
    EXPECT_EQ(world.Find("Half"), nullptr);
    EXPECT_EQ(world.rootCount(), 4u);  // a scene that fails to load leaves the old one in place
    EXPECT_EQ(engine::Object::LiveCount(), objects);
    EXPECT_FALSE(world.LoadSceneNow("Nowhere"));
    EXPECT_TRUE(log.Contains("'scenes/Nowhere.scene' not found"));
}
