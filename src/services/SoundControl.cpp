/*
 * Plays music and effects through two audio sources, so an effect never interrupts the music. The
 * public effect methods differ only in their clip and all pass through PlayEffect, which checks
 * the sound setting. Music starts in Start and is governed by PlayBgm alone, so after the music
 * setting changes, PlayBgm has to be called again for it to be heard or silenced.
 */
#include "services/SoundControl.h"

#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "services/DataControl.h"

namespace stockroom {

engine::Ref<SoundControl> SoundControl::instance;

ENGINE_REGISTER_CLASS(SoundControl, "stockroom.SoundControl") {
    c.Field("bgmClip", &SoundControl::bgmClip, engine::Required);
    c.Field("clickClip", &SoundControl::clickClip, engine::Required);
    c.Field("windowClip", &SoundControl::windowClip, engine::Required);
    c.Field("eliminateClip", &SoundControl::eliminateClip, engine::Required);
    c.Field("winClip", &SoundControl::winClip, engine::Required);
    c.Field("failClip", &SoundControl::failClip, engine::Required);
    c.Field("cpClip", &SoundControl::cpClip, engine::Required);
    c.Field("audioBgmSource", &SoundControl::audioBgmSource, engine::Required);
    c.Field("audioSource", &SoundControl::audioSource, engine::Required);
}

void SoundControl::Awake() {
    instance = this;
    // Only a root is marked to survive scene loads; under a parent, the object shares that
    // parent's lifetime.
    if (gameObject()->parent() == nullptr) {
        gameObject()->SetDontDestroyOnLoad(true);
    }
}

void SoundControl::Start() {
    PlayBgm();
}

void SoundControl::OnDestroy() {
    if (instance.Get() == this) {
        instance = nullptr;
    }
}

void SoundControl::PlayBgm() {
    audioBgmSource->SetClipRef(bgmClip);
    // Zero means on, for this setting and for the sound setting below.
    if (DataControl::GetMusic() != 0) {
        audioBgmSource->Stop();
        return;
    }
    audioBgmSource->SetLoop(true);
    audioBgmSource->Play();
}

void SoundControl::PlayEffect(const engine::AssetRef<engine::AudioClip>& clip) {
    if (DataControl::GetSound() != 0) {
        return;
    }
    // All effects share this source, so a new clip takes the place of the previous one.
    audioSource->SetClipRef(clip);
    audioSource->SetLoop(false);
    audioSource->Play();
}

void SoundControl::PlayClick() {
    PlayEffect(clickClip);
}

void SoundControl::PlayWindow() {
    PlayEffect(windowClip);
}

void SoundControl::PlayEliminate() {
    PlayEffect(eliminateClip);
}

void SoundControl::PlayWin() {
    PlayEffect(winClip);
}

void SoundControl::PlayFail() {
    PlayEffect(failClip);
}

void SoundControl::PlayCp() {
    PlayEffect(cpClip);
}

}  // namespace stockroom
