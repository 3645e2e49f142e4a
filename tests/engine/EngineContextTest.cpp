/*
 * Checks that the engine's static services, such as Screen and PlayerPrefs, answer from the
 * current EngineContext, which a World replaces with its own while it lives. The tests change
 * services inside one World's scope and then look from a later, an outer or no World to see what
 * carries over. Per-run slots live in the same context, and their destructors write to a shared
 * list so that the order of teardown can be read once the world has gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/Directories.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Font.h"
#include "engine/render/Screen.h"
#include "engine/util/EngineContext.h"
#include "engine/util/RandomStreams.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Leaves something behind in every service of the current context.
void UseEveryService() {
    // Each value must differ from the default compared with later, or a leak into the next world
    // would pass unnoticed.
    Screen::SetSize(100, 200);
    Screen::SetSafeArea({0, 10, 100, 180});
    Directories::SetData("/tmp/another player");
    Directories::SetAssets("/tmp/other assets");
    AssetCatalogue::Main().SetRoot("/tmp/other assets");
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("Coins", 5);
    RandomStreams::Seed(7);
    Font::SetDefault(std::make_shared<Font>(std::vector<std::byte>{}, "stand-in"));
    Keyboard::SetReceiver({});
}

TEST(EngineContext, AFreshWorldIsAFreshRun) {
    {
        // The inner block ends this world before the second is made, so the two follow each other
        // instead of nesting.
        World first;
        UseEveryService();
    }
    World second;
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::height(), Screen::kDefaultHeight);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, Screen::kDefaultWidth, Screen::kDefaultHeight}));
    EXPECT_EQ(Directories::Data(), Directories::DefaultData());
    EXPECT_EQ(Directories::Assets(), Directories::DefaultAssets());
    EXPECT_EQ(AssetCatalogue::Main().root(), AssetCatalogue::DefaultRoot());
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_NE(RandomStreams::RunSeed(), 7u);
    EXPECT_EQ(Font::Default(), nullptr);
    EXPECT_FALSE(Keyboard::HasReceiver());
}

TEST(EngineContext, WorldsNestAndWithoutOneTheProcessKeepsItsOwn) {
    // No World exists yet, so this lands in the process's context and must be found again once
    // both worlds have gone.
    Screen::SetSize(300, 400);
    {
        World outer;
        EXPECT_EQ(&EngineContext::Current(), &outer.context());
        EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
        Screen::SetSize(500, 600);
        {
            World inner;
            EXPECT_EQ(&EngineContext::Current(), &inner.context());
            EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
            Screen::SetSize(700, 800);
        }
        EXPECT_EQ(&EngineContext::Current(), &outer.context());
        EXPECT_EQ(Screen::width(), 500);
    }
    EXPECT_EQ(&EngineContext::Current(), &EngineContext::Process());
    EXPECT_EQ(Screen::width(), 300);
    // The process's screen would outlast the test.
    Screen::Reset();
}

std::vector<std::string> torn;

struct Tally {
    int count = 0;
};
struct MadeFirst {
    ~MadeFirst() { torn.push_back("first"); }
};
// Goes before the other slots and the engine's services, and may still use them.
struct MadeLater {
    // Runs while the world is being torn down, so both calls need the context to be current still
    // and the store still open.
    ~MadeLater() {
        torn.push_back("later, coins " + std::to_string(PlayerPrefs::GetInt("Coins")) + ", tally " +
                       std::to_string(EngineContext::Current().Slot<Tally>().count));
    }
};

TEST(EngineContext, SlotsAreTheRunsAndGoBeforeItsServicesLaterMadeFirst) {
    torn.clear();
    {
        World world;
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt("Coins", 3);
        // A slot is made by the first call that asks for it, so the order of these lines sets the
        // order of teardown. Tally has to come before MadeLater, whose destructor still reads the
        // 4.
        EngineContext::Current().Slot<Tally>().count = 4;
        EngineContext::Current().Slot<MadeFirst>();
        EngineContext::Current().Slot<MadeLater>();
        EXPECT_EQ(EngineContext::Current().Slot<Tally>().count, 4);
        {
            World other;
            EXPECT_EQ(EngineContext::Current().Slot<Tally>().count, 0);
        }
        EXPECT_TRUE(torn.empty());
    }
    EXPECT_EQ(torn, (std::vector<std::string>{"later, coins 3, tally 4", "first"}));
}

TEST(EngineContext, TheStoreClosesWithItsWorldRollingBackAnOpenTransaction) {
    testsupport::TempDir dir;
    {
        World world;
        PlayerPrefs::Open(dir.Path());
        PlayerPrefs::SetInt("Kept", 1);
        // Kept is written before the transaction and stands; Dropped is written inside it, and
        // nothing commits it before the world ends.
        PlayerPrefs::Begin();
        PlayerPrefs::SetInt("Dropped", 2);
    }
    World next;
    PlayerPrefs::Open(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("Kept"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Dropped"));
}

}  // namespace
