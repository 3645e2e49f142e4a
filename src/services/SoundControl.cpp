#include "services/SoundControl.h"

#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"
#include "services/DataControl.h"

namespace stockroom {

engine::Ref<SoundControl> SoundControl::instance;

ENGINE_REGISTER_CLASS(SoundControl, "stockroom.SoundControl") {
    c.Field("bgmClip", &SoundControl::bgmClip);
    c.Field("clickClip", &SoundControl::clickClip);
    c.Field("windowClip", &SoundControl::windowClip);
    c.Field("eliminateClip", &SoundControl::eliminateClip);
    c.Field("winClip", &SoundControl::winClip);
    c.Field("failClip", &SoundControl::failClip);
    c.Field("cpClip", &SoundControl::cpClip);
    c.Field("audioBgmSource", &SoundControl::audioBgmSource);
    c.Field("audioSource", &SoundControl::audioSource);
}

void SoundControl::Awake() {
    instance = this;
    if (gameObject()->parent() == nullptr) {
        gameObject()->SetDontDestroyOnLoad(true);
    }
    if (!audioBgmSource || !audioSource) {
        engine::Log::Error("SoundControl: audioBgmSource and audioSource must be set");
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
    if (!audioBgmSource) {
        return;
    }
    audioBgmSource->SetClipRef(bgmClip);
    if (DataControl::GetMusic() != 0) {
        audioBgmSource->Stop();
        return;
    }
    audioBgmSource->SetLoop(true);
    audioBgmSource->Play();
}

void SoundControl::PlayEffect(const engine::AssetRef<engine::AudioClip>& clip) {
    if (DataControl::GetSound() != 0 || !audioSource) {
        return;
    }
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
