#pragma once

#include <functional>
#include <string>

#include "ads/TestAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace stockroom {

// The test ad network's ad on screen: a full-screen overlay above every window that blocks the
// game beneath, with a countdown and a close button ("@CloseAd").
class TestAdOverlay final : public AdOverlay {
public:
    ~TestAdOverlay() override;
    void Open(const std::string& format, float countdown, std::function<void()> onClose) override;
    void SetRemaining(float seconds) override;
    void Dismiss() override;

private:
    engine::Ref<engine::GameObject> root_;
    engine::Ref<engine::Text> countdown_;
    bool rewarded_ = false;
};

}  // namespace stockroom
