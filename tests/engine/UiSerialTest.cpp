/*
 * Checks that UI components survive the trip between prefab JSON and live objects: class lookup by
 * name, field parsing, enum spelling, error messages and copies made in memory. Tests that need
 * files build a temporary asset directory, load a prefab through its catalogue, and inspect either
 * the exception or an instance placed under a scene's canvas. Instances are reached by path from
 * the canvas, so a prefab root named Panel is found at Canvas/Panel. Two tests then write the
 * instance back and compare the JSON with what was read.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/serial/PrefabWriter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/CutoutOverlay.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::UiScene;

namespace {

namespace fs = std::filesystem;

// A catalogue of the panel fixture, its sprite and a font, in a directory of its own.
class UiAssets {
public:
    // The process id keeps test processes that run at the same time apart. Within one process the
    // path is the same each time, so only one of these may be alive at once: the destructor of one
    // would delete the files of the other.
    UiAssets() {
        dir_ = fs::temp_directory_path() / ("stockroom-ui-assets-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        fs::path fixtures = fs::path(STOCKROOM_FIXTURES_DIR) / "engine";
        // Without overwrite_existing, copy_file fails if a directory left by an interrupted run
        // with the same process id still holds the file.
        fs::copy_file(fixtures / "ui_panel.prefab", dir_ / "ui_panel.prefab",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(fixtures / "ui_sprite.png", dir_ / "ui_sprite.png",
                      fs::copy_options::overwrite_existing);
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ / "DejaVuSans.ttf",
                      fs::copy_options::overwrite_existing);
        catalogue_ = std::make_unique<AssetCatalogue>(dir_);
    }
    // The body runs before the members are destroyed, so the directory goes while the catalogue
    // object still exists.
    ~UiAssets() { fs::remove_all(dir_); }
    AssetCatalogue& catalogue() { return *catalogue_; }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next load. Tests call this after the catalogue is built, so they depend on it finding
    // files added later.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }

private:
    fs::path dir_;
    std::unique_ptr<AssetCatalogue> catalogue_;
};

// Gives null both for a path that finds nothing and for an object without the component. Most
// callers use the result directly, so a path has to match the prefab's names exactly.
template <class T>
T* On(UiScene& s, const std::string& path) {
    GameObject* o = s.world.Find(path);
    return o != nullptr ? o->GetComponent<T>() : nullptr;
}

TEST(UiSerial, EveryToolkitClassIsRegisteredByShortAndQualifiedName) {
    for (const char* name : {"Camera", "Canvas", "Image", "Text", "Button", "FadeGroup", "RectMask",
                             "LayoutElement", "HorizontalLayoutGroup", "VerticalLayoutGroup",
                             "ContentSizeFitter", "ScrollView", "CutoutOverlay"}) {
        const ClassInfo* info = ClassRegistry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        // Comparing the pointers proves that both spellings lead to one ClassInfo, not to two
        // registrations with equal contents.
        EXPECT_EQ(ClassRegistry::Find(std::string("engine.") + name), info) << name;
    }
}

TEST(UiSerial, APanelPrefabSetsEveryFieldAndWritesBackTheSame) {
    // Declared before the scene and so destroyed after it: the directory outlives the objects made
    // from its files.
    UiAssets assets;
    UiScene s;
    auto prefab = assets.catalogue().LoadNow<PrefabAsset>("ui_panel.prefab");
    GameObject* panel = prefab->Instantiate(s.canvasObject);
    ASSERT_NE(panel, nullptr);

    auto* group = panel->GetComponent<FadeGroup>();
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_FALSE(group->blocksRaycasts());

    auto* window = On<Image>(s, "Canvas/Panel/Window");
    // This holds only if loading an address a second time hands back the object the prefab already
    // refers to.
    EXPECT_EQ(window->sprite(), assets.catalogue().LoadNow<Sprite>("ui_sprite.png"));
    EXPECT_EQ(window->color(), Color::FromBytes(255, 0, 0, 128));
    EXPECT_EQ(window->type(), Image::Type::Filled);
    EXPECT_EQ(window->fillMethod(), Image::FillMethod::Radial360);
    EXPECT_EQ(window->fillAmount(), 0.25f);
    EXPECT_EQ(window->fillOrigin(), 2);
    EXPECT_FALSE(window->fillClockwise());
    EXPECT_FALSE(window->raycastTarget());
    auto* column = On<VerticalLayoutGroup>(s, "Canvas/Panel/Window");
    // The values run left, right, top, bottom, as the written JSON further down confirms: 10 at
    // the left and 20 at the top.
    EXPECT_EQ(column->padding(), (Padding{10, 0, 20, 0}));
    EXPECT_EQ(column->spacing(), 6);
    EXPECT_EQ(column->childAlignment(), Alignment::MiddleCenter);
    EXPECT_TRUE(column->childControlWidth());
    EXPECT_TRUE(column->childForceExpandWidth());
    EXPECT_EQ(On<ContentSizeFitter>(s, "Canvas/Panel/Window")->verticalFit(),
              ContentSizeFitter::Fit::PreferredSize);
    EXPECT_NE(On<RectMask>(s, "Canvas/Panel/Window"), nullptr);

    auto* title = On<Text>(s, "Canvas/Panel/Window/Title");
    EXPECT_EQ(title->text(), "<b>Cash</b> out");
    EXPECT_EQ(title->font(), assets.catalogue().LoadNow<Font>("DejaVuSans.ttf"));
    EXPECT_EQ(title->fontSize(), 40);
    EXPECT_EQ(title->alignment(), Alignment::MiddleCenter);
    EXPECT_EQ(title->color(), Color::FromBytes(255, 204, 0));
    EXPECT_FALSE(title->wrap());
    EXPECT_TRUE(title->verticalOverflow());
    EXPECT_EQ(On<LayoutElement>(s, "Canvas/Panel/Window/Title")->PreferredSize(1), 60);

    auto* close = On<Button>(s, "Canvas/Panel/Window/@Close");
    EXPECT_FALSE(close->interactable());
    // A reference inside the prefab has to resolve to the new instance's own component, here the
    // Image on the same object as the button.
    EXPECT_EQ(close->targetGraphic().Get(), On<Image>(s, "Canvas/Panel/Window/@Close"));
    EXPECT_EQ(close->transition(), Button::Transition::Scale);
    EXPECT_EQ(close->pressedScale(), 0.9f);
    EXPECT_EQ(close->pressedColor(), Color::FromBytes(128, 128, 128));

    auto* list = On<ScrollView>(s, "Canvas/Panel/Window/List");
    EXPECT_EQ(list->content().Get(), &s.world.Find("Canvas/Panel/Window/List/Content")->transform());
    EXPECT_TRUE(list->horizontal());
    EXPECT_FALSE(list->vertical());
    EXPECT_EQ(list->scrollSensitivity(), 25);
    // A disabled component is still created and found; only its enabled flag differs.
    EXPECT_FALSE(On<HorizontalLayoutGroup>(s, "Canvas/Panel/Window/List")->enabled());
    // This reference crosses branches, from Guide to a button under Window, so it can't be
    // resolved by looking at the overlay's own children.
    EXPECT_EQ(On<CutoutOverlay>(s, "Canvas/Panel/Guide")->hole().Get(),
              &s.world.Find("Canvas/Panel/Window/@Close")->transform());

    // Written back, the fields are what the file said (and the sprite keeps its address).
    Json written = PrefabWriter::WritePrefab(*panel, TreeWriteContext::Outside::Refuse);
    // The indexes rely on children and components being written in prefab order: child 0 is
    // Window, its component 0 the Image and component 1 the VerticalLayoutGroup. Reordering the
    // fixture breaks these lines.
    const Json& imageFields = written["children"][0]["components"][0]["fields"];
    EXPECT_EQ(imageFields["sprite"], "ui_sprite.png");
    // Alpha 128 is held as a fraction of one and has to round back to the same byte, hex 80.
    EXPECT_EQ(imageFields["color"], "#ff000080");
    // The whole object is compared, so sides that are zero must be written too.
    EXPECT_EQ(written["children"][0]["components"][1]["fields"]["padding"],
              (Json{{"left", 10.0}, {"right", 0.0}, {"top", 20.0}, {"bottom", 0.0}}));
    EXPECT_EQ(written["children"][0]["children"][0]["components"][0]["fields"]["font"], "DejaVuSans.ttf");
}

TEST(UiSerial, CopiesOfSceneObjectsKeepPicturesThatHaveNoAddress) {
    UiScene s;
    // No catalogue knows this sprite, so a copy made by way of asset addresses would lose it. The
    // copy has to share the pointer itself.
    auto sprite =
        std::make_shared<Sprite>(std::make_shared<PixelImage>(8, 8, Color::White()), "made in code");
    auto* icon = s.ImageBox("icon", {0, 0}, {40, 40});
    icon->SetSprite(sprite);
    icon->SetColor({0, 1, 0, 0.25f});
    auto* button = icon->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(icon);
    // Given a component, Instantiate copies the object that holds it and returns the matching
    // component of the copy, which is why the Button can be reached from it below.
    Image* copy = engine::Instantiate(*icon, s.canvasObject);
    EXPECT_EQ(copy->sprite(), sprite);
    EXPECT_EQ(copy->color(), (Color{0, 1, 0, 0.25f}));
    // The button's target must follow the copy. If it still pointed at the original icon, pressing
    // the copy would affect the wrong picture.
    EXPECT_EQ(copy->gameObject()->GetComponent<Button>()->targetGraphic().Get(), copy);
}

TEST(UiSerial, BadValuesFailTheLoadNamingTheField) {
    UiAssets assets;
    assets.Write("bad.prefab", R"({"components": [{"type": "Image", "fields": {"fillAmount": "full"}}]})");
    assets.Write(
        "padding.prefab",
        R"({"components": [{"type": "HorizontalLayoutGroup", "fields": {"padding": {"middle": 3}}}]})");
    assets.Write("missing.prefab",
                 R"({"components": [{"type": "Image", "fields": {"sprite": "nope.png"}}]})");
    // Each message must hold the address of the prefab being loaded as well as the fragment. In
    // the last case these are two different files: the prefab that asked and the sprite it asked
    // for.
    std::pair<const char*, const char*> cases[] = {{"bad.prefab", "Image.fillAmount"},
                                                   {"padding.prefab", "padding has no side 'middle'"},
                                                   {"missing.prefab", "nope.png"}};
    for (auto [address, fragment] : cases) {
        try {
            assets.catalogue().LoadNow<PrefabAsset>(address);
            // ADD_FAILURE records the failure and by default doesn't throw, so the handler below
            // can't swallow it and the remaining cases still run.
            ADD_FAILURE() << address << " loaded";
        } catch (const std::exception& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(address), std::string::npos) << what;
            EXPECT_NE(what.find(fragment), std::string::npos) << what;
        }
    }
}

TEST(UiSerial, EnumsReadByNameOrNumberAndWriteTheirNames) {
    UiAssets assets;
    // Names and numbers are mixed on purpose to cover both forms: fillMethod 1 must read as
    // Vertical, verticalFit 1 as MinSize and fontStyle 3 as BoldItalic.
    assets.Write("named.prefab", R"({"name": "Root", "children": [
        {"name": "Bar", "components": [
            {"type": "Image", "fields": {"type": "Filled", "fillMethod": 1}},
            {"type": "ContentSizeFitter", "fields": {"horizontalFit": "PreferredSize", "verticalFit": 1}},
            {"type": "Button", "fields": {"transition": "ColorTint"}}]},
        {"name": "Label", "components": [
            {"type": "Text", "fields": {"alignment": "LowerRight", "fontStyle": 3, "effect": "Outline",
                                        "effectColor": "#10203040", "effectDistance": [2, -3]}}]}]})");
    UiScene s;
    GameObject* root = assets.catalogue().LoadNow<PrefabAsset>("named.prefab")->Instantiate(s.canvasObject);
    auto* bar = On<Image>(s, "Canvas/Root/Bar");
    EXPECT_EQ(bar->type(), Image::Type::Filled);
    EXPECT_EQ(bar->fillMethod(), Image::FillMethod::Vertical);
    EXPECT_EQ(On<ContentSizeFitter>(s, "Canvas/Root/Bar")->horizontalFit(),
              ContentSizeFitter::Fit::PreferredSize);
    EXPECT_EQ(On<ContentSizeFitter>(s, "Canvas/Root/Bar")->verticalFit(), ContentSizeFitter::Fit::MinSize);
    EXPECT_EQ(On<Button>(s, "Canvas/Root/Bar")->transition(), Button::Transition::ColorTint);
    auto* label = On<Text>(s, "Canvas/Root/Label");
    EXPECT_EQ(label->alignment(), Alignment::LowerRight);
    EXPECT_EQ(label->fontStyle(), Text::FontStyle::BoldItalic);
    EXPECT_EQ(label->effect(), Text::Effect::Outline);
    EXPECT_EQ(label->effectColor(), Color::FromBytes(0x10, 0x20, 0x30, 0x40));
    EXPECT_EQ(label->effectDistance(), glm::vec2(2, -3));

    // Whichever form was read, names come out: the fillMethod given as 1 is written as Vertical.
    Json written = PrefabWriter::WritePrefab(*root, TreeWriteContext::Outside::Refuse);
    const Json& barComponents = written["children"][0]["components"];
    EXPECT_EQ(barComponents[0]["fields"]["type"], "Filled");
    EXPECT_EQ(barComponents[0]["fields"]["fillMethod"], "Vertical");
    EXPECT_EQ(barComponents[1]["fields"]["verticalFit"], "MinSize");
    EXPECT_EQ(barComponents[2]["fields"]["transition"], "ColorTint");
    const Json& labelFields = written["children"][1]["components"][0]["fields"];
    EXPECT_EQ(labelFields["alignment"], "LowerRight");
    EXPECT_EQ(labelFields["fontStyle"], "BoldItalic");
    EXPECT_EQ(labelFields["effect"], "Outline");
    EXPECT_EQ(labelFields["effectColor"], "#10203040");
}

TEST(UiSerial, AnEnumValueThatNamesNoneOfItsValuesFailsTheLoad) {
    UiAssets assets;
    // The message lists every value in order with its numeric range, so adding a value to
    // Image::Type means changing this text as well.
    const char* choices = R"(one of "Simple", "Sliced", "Filled" (or 0 to 2))";
    // The first of each pair is pasted into the JSON as it stands, so names carry their own
    // quotes. The cases are a near miss, a wrong letter case, the first number above the range,
    // one below it, and a boolean, which must not pass for 1.
    std::pair<const char*, const char*> cases[] = {{R"("Slice")", "got \"Slice\""},
                                                   {R"("sliced")", "got \"sliced\""},
                                                   {"3", "got 3"},
                                                   {"-1", "got -1"},
                                                   {"true", "got true"}};
    int n = 0;
    for (auto [value, got] : cases) {
        // Each case gets an address of its own, enum0 to enum4, so no load can be answered from an
        // earlier one.
        std::string address = "enum" + std::to_string(n++) + ".prefab";
        // The bad component sits on a child rather than the root, so the Root/Box check proves
        // that the message gives the full object path.
        assets.Write(address,
                     std::string(R"({"name": "Root", "children": [{"name": "Box", "components": [)") +
                         R"({"type": "Image", "fields": {"type": )" + value + "}}]}]}");
        try {
            assets.catalogue().LoadNow<PrefabAsset>(address);
            ADD_FAILURE() << value << " loaded";
        } catch (const std::exception& e) {
            std::string what = e.what();
            for (const std::string& fragment : {address, std::string("Root/Box"), std::string("Image.type"),
                                                std::string(choices), std::string(got)}) {
                EXPECT_NE(what.find(fragment), std::string::npos) << fragment << " in " << what;
            }
        }
    }
}

}  // namespace
