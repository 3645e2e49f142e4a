/*
 * Tests the sound controller with clips generated in memory, so that their lengths are known and a
 * check can fall before or after an end. Make builds the controller with one player for music and
 * one shared by the effects; the first world step then starts the music if the setting allows it.
 * The music and sound settings are toggles in DataControl, kept in the in-memory preferences that
 * the base fixture opens, and the tests flip them to see when the controller reads them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/serial/PrefabData.h"
#include "engine/serial/SerialError.h"
#include "services/DataControl.h"
#include "services/SoundControl.h"

using engine::AssetRef;
using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using stockroom::DataControl;
using stockroom::SoundControl;

namespace {

// Fills a clip of the wanted length with one constant sample value: 0.2 seconds at 8000 samples a
// second gives 1600 samples. The address is only a label here, no file is read.
AssetRef<AudioClip> Clip(const std::string& address, double seconds) {
    constexpr int kRate = 8000;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kRate), 100);
    return AssetRef<AudioClip>(address, std::make_shared<AudioClip>(address, kRate, 1, std::move(samples)));
}

class SoundControlTest : public servicestest::WorldTest {
protected:
    // The controller as the scene sets it up: on a root, with its two players below it.
    SoundControl* Make() {
        auto* root = GameObject::Create("SoundControl");
        // Off until the last field is set, so the controller wakes fully wired; switching it on
        // earlier would wake it without players or clips.
        root->SetActive(false);
        music = GameObject::Create("Music", root)->AddComponent<AudioSource>();
        effects = GameObject::Create("Effects", root)->AddComponent<AudioSource>();
        auto* sound = root->AddComponent<SoundControl>();
        sound->bgmClip = Clip("sounds/bgm.ogg", 3.0);
        sound->clickClip = Clip("sounds/click.wav", 0.2);
        sound->windowClip = Clip("sounds/window.wav", 0.5);
        sound->eliminateClip = Clip("sounds/eliminate.wav", 0.4);
        sound->winClip = Clip("sounds/win.wav", 1.0);
        sound->failClip = Clip("sounds/fail.wav", 1.0);
        sound->cpClip = Clip("sounds/cp.wav", 0.6);
        sound->audioBgmSource = music;
        sound->audioSource = effects;
        root->SetActive(true);
        return sound;
    }
    std::string Playing(AudioSource* source) const {
        // The clip is read only while the source plays, so comparing the result with an address
        // checks both that it plays and what it plays.
        return source->isPlaying() ? source->clip()->address() : "";
    }

    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
};

TEST_F(SoundControlTest, MusicOffAtLaunchStaysSilentUntilToggledOnThenLoopsFromTheStart) {
    // The setting begins as on, so one toggle turns it off. It comes before Make, so the
    // controller finds it off from the start.
    DataControl::SetMusic();  // off
    SoundControl* sound = Make();
    EXPECT_EQ(SoundControl::instance.Get(), sound);
    world.Step(kStep);
    // The first frame gives the player its clip even with the music off, but does not start it.
    EXPECT_EQ(music->clip(), sound->bgmClip.asset);
    EXPECT_FALSE(music->isPlaying());

    Run(1.0f);
    DataControl::SetMusic();  // the settings window toggles, then asks for the music
    sound->PlayBgm();
    EXPECT_EQ(Playing(music), "sounds/bgm.ogg");
    EXPECT_DOUBLE_EQ(music->time(), 0.0);
    EXPECT_TRUE(music->loop());
    // The music clip lasts 3 seconds, so after 4 only a looping player is still playing.
    Run(4.0f);
    EXPECT_TRUE(music->isPlaying());

    DataControl::SetMusic();
    // The same call also stops the music: PlayBgm goes by the setting as it is at that moment.
    sound->PlayBgm();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(effects->isPlaying());
}

TEST_F(SoundControlTest, MusicOnAtLaunchPlaysOnTheFirstFrameAndSurvivesSceneLoads) {
    SoundControl* sound = Make();
    // Switching the root on does not start the music; that waits for the first frame.
    EXPECT_FALSE(music->isPlaying());
    world.Step(kStep);
    EXPECT_EQ(Playing(music), "sounds/bgm.ogg");

    // Clearing the scene would take an ordinary object away; the controller and its player must
    // outlive it with the music running on.
    world.ClearScene();
    world.Step(kStep);
    EXPECT_EQ(SoundControl::instance.Get(), sound);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundControlTest, EachEffectPlaysItsClipOnceOnTheSharedPlayer) {
    SoundControl* sound = Make();
    world.Step(kStep);
    const std::vector<std::pair<std::function<void()>, std::string>> effectsByCall = {
        {[&] { sound->PlayClick(); }, "sounds/click.wav"},
        {[&] { sound->PlayWindow(); }, "sounds/window.wav"},
        {[&] { sound->PlayEliminate(); }, "sounds/eliminate.wav"},
        {[&] { sound->PlayWin(); }, "sounds/win.wav"},
        {[&] { sound->PlayFail(); }, "sounds/fail.wav"},
        {[&] { sound->PlayCp(); }, "sounds/cp.wav"},
    };
    for (const auto& [play, address] : effectsByCall) {
        play();
        EXPECT_EQ(Playing(effects), address);
        EXPECT_FALSE(effects->loop()) << address;
        // The longest effect lasts 1.0 second, so after 1.1 any of them has ended unless it loops.
        Run(1.1f);
        EXPECT_FALSE(effects->isPlaying()) << address << " should play once";
    }
    // Six rounds of 1.1 seconds run past the end of the 3-second music twice, and the effects have
    // not disturbed it on its own player.
    EXPECT_EQ(Playing(music), "sounds/bgm.ogg");
}

TEST_F(SoundControlTest, ALaterEffectCutsOffTheOneStillPlaying) {
    SoundControl* sound = Make();
    world.Step(kStep);
    sound->PlayClick();
    world.Step(kStep);
    sound->PlayWindow();
    EXPECT_EQ(Playing(effects), "sounds/window.wav");
    // The shared player starts the new clip from the beginning instead of going on from the
    // click's 0.1 seconds.
    EXPECT_DOUBLE_EQ(effects->time(), 0.0);
    Run(0.3f);  // the click would have ended by now; the window sound plays on
    EXPECT_EQ(Playing(effects), "sounds/window.wav");
}

TEST_F(SoundControlTest, TheSoundSettingIsReadOnEveryEffect) {
    SoundControl* sound = Make();
    world.Step(kStep);

    // Turning the effects off: the click of the press sounds, it comes before the toggle.
    sound->PlayClick();
    DataControl::SetSound();
    // Turning the setting off does not cut a sound that is already playing; it counts when the
    // next effect is asked for.
    EXPECT_EQ(Playing(effects), "sounds/click.wav");
    // Lets the 0.2-second click run out, so that the silence checked next is not confused with it.
    Run(0.5f);

    // Turning them on again: that press is silent.
    sound->PlayClick();
    EXPECT_FALSE(effects->isPlaying());
    DataControl::SetSound();
    sound->PlayWindow();
    EXPECT_EQ(Playing(effects), "sounds/window.wav");
}

TEST_F(SoundControlTest, ASceneThatLeavesOutAPlayerDoesNotLoadAndAGoneControllerIsNoInstance) {
    // The scene names a music player but no audioSource, and the check must refuse it with a
    // message that gives the scene, the object and the field.
    const char* scene =
        R"({"roots": [{"name": "SoundControl", "components": [{"type": "SoundControl", "fields": {
        "bgmClip": "sounds/bgm.ogg", "clickClip": "sounds/click.ogg", "windowClip": "sounds/window.ogg",
        "eliminateClip": "sounds/eliminate.ogg", "winClip": "sounds/win.ogg", "failClip": "sounds/fail.ogg",
        "cpClip": "sounds/cp.ogg", "audioBgmSource": "SoundControl/Music:AudioSource"}}],
        "children": [{"name": "Music", "components": [{"type": "AudioSource"}]}]}]})";
    engine::AssetCatalogue catalogue{STOCKROOM_ASSETS_DIR};
    try {
        engine::PrefabData::ParseScene(scene, "Sound.scene").Check(catalogue);
        // Reached only when nothing was thrown. It records a failure without throwing, so the
        // catch below does not swallow it.
        ADD_FAILURE() << "loaded";
    } catch (const engine::SerialError& e) {
        EXPECT_STREQ(e.what(), "Sound.scene: SoundControl: SoundControl.audioSource: required, but not set");
    }

    GameObject::Destroy(Make()->gameObject());
    // The step lets the destruction be carried out before the instance reference is checked to be
    // empty.
    world.Step(kStep);
    EXPECT_FALSE(SoundControl::instance);
}

}  // namespace
