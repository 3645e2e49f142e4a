#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

// The game's music and sound effects, on two players: one for the music, one for the effects,
// which plays one effect at a time. The stored "Music" and "Sound" settings are read on every call,
// so a toggle takes effect on the next effect.
class SoundControl : public engine::Behaviour {
    ENGINE_CLASS(SoundControl, engine::Behaviour)
public:
    static engine::Ref<SoundControl> instance;

    engine::AssetRef<engine::AudioClip> bgmClip;
    engine::AssetRef<engine::AudioClip> clickClip;
    engine::AssetRef<engine::AudioClip> windowClip;
    engine::AssetRef<engine::AudioClip> eliminateClip;
    engine::AssetRef<engine::AudioClip> winClip;
    engine::AssetRef<engine::AudioClip> failClip;
    engine::AssetRef<engine::AudioClip> cpClip;
    engine::Ref<engine::AudioSource> audioBgmSource;
    engine::Ref<engine::AudioSource> audioSource;

    // Stores itself in `instance` and, when it sits on a scene root, keeps that root across
    // scene loads.
    void Awake() override;
    // Starts the music.
    void Start() override;
    void OnDestroy() override;

    // Puts the music on its player and starts it from the beginning, looping, unless the music
    // is switched off, in which case the player is stopped.
    void PlayBgm();
    void PlayClick();
    void PlayWindow();
    void PlayEliminate();
    void PlayWin();
    void PlayFail();
    void PlayCp();

private:
    // Cuts off the effect still playing.
    void PlayEffect(const engine::AssetRef<engine::AudioClip>& clip);
};

}  // namespace stockroom
