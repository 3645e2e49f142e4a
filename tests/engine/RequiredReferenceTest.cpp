/*
 * Loads prefab and scene fixtures through an AssetCatalogue and checks how required references
 * behave. References that are set must resolve to live objects, while an unset or dangling one
 * must make the load itself fail with an exact message. The rules under test come from the
 * Required marks on the Wired test component.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SerialTestComponents.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetError.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/World.h"
#include "engine/serial/ClassRegistry.h"

using engine::AssetCatalogue;
using engine::GameObject;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(STOCKROOM_FIXTURES_DIR) / "engine";

// Turns the outcome of a load into text. A load that succeeds gives "(loaded)", which equals none
// of the expected messages, so a wrongly accepted file fails the comparison.
template <class A>
std::string LoadError(AssetCatalogue& catalogue, const std::string& address) {
    try {
        catalogue.LoadNow<A>(address);
    } catch (const engine::AssetError& e) {
        return e.what();
    }
    return "(loaded)";
}

}  // namespace

TEST(RequiredReference, SetReferencesLoadAndAnOptionalOneMayStayUnset) {
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    auto prefab = catalogue.LoadNow<engine::PrefabAsset>("Required/Wired.prefab");
    GameObject* wired = prefab->Instantiate(nullptr);

    auto* w = wired->GetComponent<serialtest::Wired>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->target.Get(), wired->Find("Label"));
    EXPECT_TRUE(w->marker);
    ASSERT_EQ(w->targets.size(), 2u);
    EXPECT_EQ(w->targets[1].Get(), wired);  // "" is the prefab's root, a reference like any other
    EXPECT_TRUE(w->text);
    EXPECT_FALSE(w->spare);
    // The field may stay unset because it was registered without the Required mark, which the
    // registry can report.
    EXPECT_FALSE(engine::ClassRegistry::Require("Wired").RequireField("spare").required());
}

TEST(RequiredReference, UnsetOrDanglingFailsTheLoadWithFileObjectAndField) {
    struct Case {
        const char* address;
        // Picks the asset type to load, which is a template argument and so cannot come from the
        // table directly.
        bool scene;
        const char* message;
    };
    const Case cases[] = {
        {"Required/Unset.prefab", false, "Wired/Box: Wired.marker: required, but not set"},
        {"Required/NullInList.prefab", false, "Wired/Box: Wired.targets: required, but not set"},
        {"Required/Unset.scene", true, "Canvas: Wired.targets: required, but not set"},
        {"Required/Dangling.prefab", false, "Wired/Box: Wired.target: \"Box/Lid\" names no object"},
        {"Required/DanglingAsset.prefab", false, "Wired: Wired.text: asset 'Texts/gone.txt' not found"},
        {"Required/Dangling.scene", true, "Canvas: Wired.marker: \"Canvas:Marker\" names no component"},
    };
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    // One catalogue serves all the cases, so a failed load must not disturb the next.
    for (const Case& c : cases) {
        std::string error = c.scene ? LoadError<engine::SceneAsset>(catalogue, c.address)
                                    : LoadError<engine::PrefabAsset>(catalogue, c.address);
        // The whole text is compared, for example: asset 'Required/Unset.prefab' is damaged:
        // Wired/Box: Wired.marker: required, but not set.
        EXPECT_EQ(error, "asset '" + std::string(c.address) + "' is damaged: " + c.message);
    }
}
