#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <typeindex>
#include <vector>

#include "SerialTestComponents.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetRef.h"
#include "engine/assets/BytesAsset.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/assets/SceneFiles.h"
#include "engine/assets/TextAsset.h"
#include "engine/async/OperationCanceledError.h"
#include "engine/async/Task.h"
#include "engine/core/World.h"
#include "engine/render/ScenePictures.h"
#include "engine/serial/ReadContext.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::AssetCatalogue;
using engine::AssetError;
using engine::TextAsset;
using serialtest::TestPicture;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(STOCKROOM_FIXTURES_DIR) / "engine";

std::string ErrorOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(no error)";
}

std::string FailureOf(const engine::Task<std::shared_ptr<TextAsset>>& task) {
    try {
        std::rethrow_exception(task.Exception());
    } catch (const AssetError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("other error: ") + e.what();
    }
}

engine::Task<> LoadTwoAndInstantiate(AssetCatalogue& catalogue, std::vector<std::string>* steps) {
    auto text = co_await catalogue.Load<TextAsset>("Texts/hello.txt");
    steps->push_back(text->text());
    auto prefab = co_await catalogue.Load<engine::PrefabAsset>("UIPrefabs/Panel.prefab");
    steps->push_back(engine::Instantiate(prefab)->name());
}

// A test picture whose decoding waits until the test lets it go on, or until it is cancelled.
struct GatedPicture {
    static constexpr std::string_view kAssetTypeName = "gated picture";
    static bool AcceptsExtension(std::string_view ext) { return ext == ".tpic"; }
    static std::shared_ptr<GatedPicture> Decode(std::span<const std::byte> bytes,
                                                const std::string& address) {
        return Decode(bytes, address, engine::CancellationToken::None());
    }
    static std::shared_ptr<GatedPicture> Decode(std::span<const std::byte> bytes, const std::string& address,
                                                const engine::CancellationToken& cancel) {
        struct Counted {
            Counted() { ++decoding; }
            ~Counted() { --decoding; }
        } counted;
        while (!open) {
            cancel.ThrowIfCancellationRequested();
            std::this_thread::yield();
        }
        auto picture = std::make_shared<GatedPicture>();
        picture->height = TestPicture::Decode(bytes, address)->height;
        ++decoded;
        return picture;
    }
    static inline std::atomic<bool> open{false};
    static inline std::atomic<int> decoded{0};
    static inline std::atomic<int> decoding{0};
    int height = 0;
};

// Reads asset references against one catalogue, as a scene's reader does.
class CatalogueContext final : public engine::ReadContext {
public:
    explicit CatalogueContext(AssetCatalogue& catalogue) : ReadContext(false), catalogue_(catalogue) {}
    AssetCatalogue& catalogue() override { return catalogue_; }
    engine::GameObject* ResolveObject(const engine::Json&) override { return nullptr; }
    engine::Component* ResolveComponent(const engine::Json&, std::type_index) override { return nullptr; }

private:
    AssetCatalogue& catalogue_;
};

}  // namespace

TEST(AssetCatalogue, LoadsByAddressAndGivesTheSameObjectForTheSameAddress) {
    AssetCatalogue catalogue(kFixtures);
    auto text = catalogue.LoadNow<TextAsset>("Texts/hello.txt");
    EXPECT_EQ(text->text(), "Hello, shelf ✓\n");
    EXPECT_EQ(catalogue.LoadNow<TextAsset>("Texts/hello.txt"), text);
    auto bytes = catalogue.LoadNow<engine::BytesAsset>("Pictures/a.tpic");
    EXPECT_EQ(bytes->bytes().size(), 4u);
    EXPECT_EQ(catalogue.LoadNow<TestPicture>("Pictures/a.tpic")->height, 3);
    EXPECT_TRUE(catalogue.Contains("UIPrefabs/Panel.prefab"));
    EXPECT_FALSE(catalogue.Contains("UIPrefabs/Zhu.prefab"));
}

TEST(AssetCatalogue, RefusesAddressesOutsideItsRootAndNamesTheAddressInEveryFailure) {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("stockroom-assets-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "inside");
    std::filesystem::copy(kFixtures / "Pictures", root / "Pictures");
    std::filesystem::create_directory_symlink(std::filesystem::temp_directory_path(),
                                              root / "inside" / "away");
    std::ofstream(root / "Texts.txt") << "top";
    AssetCatalogue catalogue(root);

    struct Case {
        std::string address;
        std::string message;
    };
    std::vector<Case> cases = {
        {"", "asset address '' is refused"},
        {"../secret.txt", "asset address '../secret.txt' is refused"},
        {"Pictures/../../secret.txt", "is refused"},
        {"/etc/hostname.txt", "asset address '/etc/hostname.txt' is refused"},
        {"Pictures//a.txt", "is refused"},
        {"./Texts.txt", "is refused"},
        {"Pictures\\a.txt", "is refused"},
        {"inside/away/x.txt", "asset address 'inside/away/x.txt' is refused: it leads outside the assets"},
        {"Texts/none.txt", "asset 'Texts/none.txt' not found"},
        {"Pictures", "asset 'Pictures' not found"},
        {"Pictures/a.tpic", "asset 'Pictures/a.tpic' is not a text (.tpic)"},
    };
    for (const Case& c : cases) {
        std::string error = ErrorOf([&] { catalogue.LoadNow<TextAsset>(c.address); });
        EXPECT_NE(error.find(c.message), std::string::npos) << c.address << ": " << error;
    }
    EXPECT_EQ(ErrorOf([&] { catalogue.LoadNow<TestPicture>("Pictures/broken.tpic"); }),
              "asset 'Pictures/broken.tpic' is damaged: no picture size");
    std::filesystem::remove_all(root);
}

// Decoding started early on a worker thread changes nothing a load gives, failures included.
TEST(AssetCatalogue, PrefetchedAssetsLoadAsTheyWouldWithout) {
    AssetCatalogue catalogue(kFixtures);
    for (const char* address :
         {"Pictures/a.tpic", "Pictures/broken.tpic", "Pictures/none.tpic", "../a.tpic"}) {
        catalogue.Prefetch<TestPicture>(address);
    }
    auto picture = catalogue.LoadNow<TestPicture>("Pictures/a.tpic");
    EXPECT_EQ(picture->height, 3);
    EXPECT_EQ(catalogue.LoadNow<TestPicture>("Pictures/a.tpic"), picture);
    catalogue.Prefetch<TestPicture>("Pictures/a.tpic");  // already loaded: nothing to do
    EXPECT_EQ(catalogue.LoadNow<TestPicture>("Pictures/a.tpic"), picture);
    EXPECT_EQ(ErrorOf([&] { catalogue.LoadNow<TestPicture>("Pictures/broken.tpic"); }),
              "asset 'Pictures/broken.tpic' is damaged: no picture size");
    EXPECT_NE(ErrorOf([&] { catalogue.LoadNow<TestPicture>("Pictures/none.tpic"); }).find("not found"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { catalogue.LoadNow<TestPicture>("../a.tpic"); }).find("is refused"),
              std::string::npos);
}

// A reference read while its picture still decodes does not wait for it, and does not take it in
// that frame even once the decode is done, so a frame comes out the same at any speed. After the
// frame (SettleArrivals) it arrives, as the same object a load gives; a damaged one is logged and
// never arrives.
TEST(AssetCatalogue, AReferenceToAPictureStillDecodingArrivesOnTheNextFrame) {
    engine::CapturingLogSink log;
    AssetCatalogue catalogue(kFixtures);
    CatalogueContext context(catalogue);
    GatedPicture::open = false;
    catalogue.Prefetch<GatedPicture>("Pictures/a.tpic");
    catalogue.Prefetch<GatedPicture>("Pictures/broken.tpic");
    engine::AssetRef<GatedPicture> good, broken;
    engine::SerialTraits<engine::AssetRef<GatedPicture>>::Read("Pictures/a.tpic", good, context);
    engine::SerialTraits<engine::AssetRef<GatedPicture>>::Read("Pictures/broken.tpic", broken, context);
    EXPECT_EQ(good.address, "Pictures/a.tpic");
    EXPECT_FALSE(good.Arrive());
    EXPECT_FALSE(broken.Arrive());

    int decodedBefore = GatedPicture::decoded;
    GatedPicture::open = true;
    while (GatedPicture::decoded == decodedBefore) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(good.Arrive());
    EXPECT_TRUE(catalogue.Arriving<GatedPicture>("Pictures/a.tpic"));

    catalogue.SettleArrivals();
    EXPECT_FALSE(catalogue.Arriving<GatedPicture>("Pictures/a.tpic"));
    ASSERT_TRUE(good.Arrive());
    EXPECT_EQ(good->height, 3);
    EXPECT_EQ(good.asset, catalogue.LoadNow<GatedPicture>("Pictures/a.tpic"));
    EXPECT_FALSE(broken.Arrive());
    EXPECT_FALSE(broken.Arrive());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("asset 'Pictures/broken.tpic' is damaged"));

    // Once decoded, a reference is read loaded at once; a missing picture still fails the read.
    engine::AssetRef<GatedPicture> later;
    engine::SerialTraits<engine::AssetRef<GatedPicture>>::Read("Pictures/a.tpic", later, context);
    EXPECT_EQ(later.asset, good.asset);
    EXPECT_THROW(
        engine::SerialTraits<engine::AssetRef<GatedPicture>>::Read("Pictures/none.tpic", later, context),
        engine::SerialError);
}

// A prefetch made ahead of the load it is for (the game screen's pictures while the menu shows)
// never leaves a reference without its picture: one read while the decode is still under way waits
// for it, so that frame shows what it would have with no prefetch at all, failures included. A
// reference read later takes the decoded picture, the same object a load gives.
TEST(AssetCatalogue, APictureFetchedAheadIsThereForAReferenceReadAtOnce) {
    engine::CapturingLogSink log;
    AssetCatalogue catalogue(kFixtures);
    CatalogueContext context(catalogue);
    GatedPicture::open = false;
    catalogue.Prefetch<GatedPicture>("Pictures/a.tpic", AssetCatalogue::Arrival::OnRead);
    catalogue.Prefetch<GatedPicture>("Pictures/broken.tpic", AssetCatalogue::Arrival::OnRead);
    EXPECT_FALSE(catalogue.Arriving<GatedPicture>("Pictures/a.tpic"));
    // Whether the gate opens before or during the read, the read comes back with the picture.
    std::thread opener([] { GatedPicture::open = true; });
    engine::AssetRef<GatedPicture> good;
    engine::SerialTraits<engine::AssetRef<GatedPicture>>::Read("Pictures/a.tpic", good, context);
    opener.join();
    EXPECT_EQ(good.arriving, nullptr);
    ASSERT_TRUE(good.Arrive());
    EXPECT_EQ(good->height, 3);
    EXPECT_EQ(good.asset, catalogue.LoadNow<GatedPicture>("Pictures/a.tpic"));
    engine::AssetRef<GatedPicture> broken;
    EXPECT_THROW(
        engine::SerialTraits<engine::AssetRef<GatedPicture>>::Read("Pictures/broken.tpic", broken, context),
        engine::SerialError);

    // Made ahead, then read in a later frame: there at once as well.
    catalogue.Prefetch<TestPicture>("Pictures/a.tpic", AssetCatalogue::Arrival::OnRead);
    catalogue.SettleArrivals();
    engine::AssetRef<TestPicture> later;
    engine::SerialTraits<engine::AssetRef<TestPicture>>::Read("Pictures/a.tpic", later, context);
    ASSERT_TRUE(later.Arrive());
    EXPECT_EQ(later->height, 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Closing the game does not wait for pictures nobody will show: the decodes under way stop, none
// is left running, nothing is reported as damaged, and what was cancelled still loads when asked
// for later; a prefetch started after the cancel is not touched by it.
TEST(AssetCatalogue, CancelledPrefetchesStopAtOnceAndAreNeverReportedAsFailures) {
    engine::CapturingLogSink log;
    GatedPicture::open = false;
    {
        AssetCatalogue dropped(kFixtures);
        dropped.Prefetch<GatedPicture>("Pictures/a.tpic");
        dropped.Prefetch<TestPicture>("Pictures/a.tpic");
    }  // a catalogue that goes cancels its own
    EXPECT_EQ(GatedPicture::decoding, 0);

    AssetCatalogue catalogue(kFixtures);
    CatalogueContext reader(catalogue);
    catalogue.Prefetch<GatedPicture>("Pictures/a.tpic");
    catalogue.Prefetch<GatedPicture>("Pictures/broken.tpic");
    engine::AssetRef<GatedPicture> waiting;
    engine::SerialTraits<engine::AssetRef<GatedPicture>>::Read("Pictures/a.tpic", waiting, reader);
    ASSERT_FALSE(waiting.Arrive());
    catalogue.CancelPrefetches();
    EXPECT_EQ(GatedPicture::decoding, 0);
    EXPECT_FALSE(catalogue.Arriving<GatedPicture>("Pictures/a.tpic"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    GatedPicture::open = true;
    ASSERT_TRUE(waiting.Arrive());
    EXPECT_EQ(waiting->height, 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_NE(ErrorOf([&] { catalogue.LoadNow<GatedPicture>("Pictures/broken.tpic"); }).find("is damaged"),
              std::string::npos);

    catalogue.Prefetch<TestPicture>("Pictures/a.tpic");
    catalogue.SettleArrivals();
    EXPECT_EQ(catalogue.LoadNow<TestPicture>("Pictures/a.tpic")->height, 3);
}

TEST(AssetCatalogue, TextMustBeUtf8) {
    AssetCatalogue catalogue(kFixtures);
    EXPECT_EQ(ErrorOf([&] { catalogue.LoadNow<TextAsset>("Texts/latin1.txt"); }),
              "asset 'Texts/latin1.txt' is damaged: not UTF-8 text (byte 4)");
    std::string bom = "\xEF\xBB\xBFhi";
    auto decoded = TextAsset::Decode(std::as_bytes(std::span(bom.data(), bom.size())), "x.txt");
    EXPECT_EQ(decoded->text(), "hi");
}

TEST(AssetCatalogue, AwaitableLoadsCompleteOnALaterFrame) {
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    auto known = catalogue.LoadNow<TextAsset>("Texts/hello.txt");

    // Even an address loaded before completes later, never within the call.
    auto first = catalogue.Load<TextAsset>("Texts/hello.txt");
    auto second = catalogue.Load<TextAsset>("Texts/hello.txt");
    auto fresh = catalogue.Load<TestPicture>("Pictures/a.tpic");
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(fresh.IsCompleted());
    world.Step(0.1f);
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(first.Result(), known);
    EXPECT_EQ(second.Result(), known);
    EXPECT_EQ(fresh.Result()->width, 4);

    std::vector<std::string> steps;
    auto chain = LoadTwoAndInstantiate(catalogue, &steps);
    world.Step(0.1f);
    EXPECT_EQ(steps, (std::vector<std::string>{"Hello, shelf ✓\n"}));
    world.Step(0.1f);
    EXPECT_EQ(steps, (std::vector<std::string>{"Hello, shelf ✓\n", "Panel"}));
    EXPECT_TRUE(chain.IsCompletedSuccessfully());
}

TEST(AssetCatalogue, AwaitableLoadsFailTheirTaskWithTheAddressNamed) {
    engine::World world;
    AssetCatalogue catalogue(kFixtures);
    struct Case {
        std::string address;
        std::string message;
    };
    std::vector<Case> cases = {
        {"Texts/none.txt", "asset 'Texts/none.txt' not found"},
        {"Pictures/a.tpic", "asset 'Pictures/a.tpic' is not a text"},
        {"Texts/latin1.txt", "asset 'Texts/latin1.txt' is damaged"},
        {"../Texts/hello.txt", "asset address '../Texts/hello.txt' is refused"},
    };
    std::vector<engine::Task<std::shared_ptr<TextAsset>>> tasks;
    for (const Case& c : cases) {
        tasks.push_back(catalogue.Load<TextAsset>(c.address));
        EXPECT_FALSE(tasks.back().IsCompleted()) << c.address;
    }
    world.Step(0.1f);
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(tasks[i].IsFaulted()) << cases[i].address;
        std::string error = FailureOf(tasks[i]);
        EXPECT_NE(error.find(cases[i].message), std::string::npos) << error;
    }
}

// Every reader of a scene file goes through the bounded reader: the picture prefetch that runs
// before the first scene loads used to walk a deep scene recursively and overflow the stack. The
// scene's own load then refuses it with a reason.
TEST(AssetCatalogue, ADeepSceneIsRefusedByItsLoadAndThePrefetchBeforeIt) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root / "scenes");
    const int depth = 20000;
    std::ofstream(root / "scenes" / "Deep.scene")
        << std::string(depth, '[') << "\"Pictures/a.png\"" << std::string(depth, ']');
    AssetCatalogue catalogue(root.Path());
    engine::ScenePictures::Prefetch("Deep", catalogue);
    engine::World world;
    engine::CapturingLogSink log;
    EXPECT_FALSE(engine::SceneFiles::Load(world, "Deep", catalogue));
    EXPECT_TRUE(log.Contains("nested deeper than 256 levels"))
        << (log.Lines().empty() ? "" : log.Lines()[0].text);
}
