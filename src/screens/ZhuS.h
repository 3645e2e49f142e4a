#pragma once

#include <string>

#include <glm/vec3.hpp>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "panels/PanelAsset.h"
#include "panels/PanelType.h"

namespace stockroom {

// The main scene's controller: fixes the frame rate, gives the panel manager its stuck delay and
// its hooks, and opens the main menu. It lives until the app ends; the hooks are never removed.
class ZhuS : public engine::Behaviour {
    ENGINE_CLASS(ZhuS, engine::Behaviour)
public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr float kStuckTime = 0.5f;

    // A blocking overlay, hidden when a stuck panel operation ends.
    engine::Ref<engine::GameObject> stuckPanel;
    // The cash-out button beside the cash counter; the scene wires its click to OnClickedCashOut.
    engine::Ref<engine::GameObject> MoneuyCashOut;

    void Awake() override;
    void Start() override;

    // The panel manager's asset-request hook: each panel class from "UIPrefabs/<name>.prefab".
    static engine::Task<PanelAsset> OnAssetRequest(PanelType type);
    // Loaded assets are never released.
    static void OnAssetRelease(PanelType type);
    void OnStuckStart();
    void OnStuckEnd();
    void OnReceiveToastMessage(const std::string& message);
    void OnReceiveRewardAnimation(int id, int amount, glm::vec3 position);

    // The settings button of the scene: the only way the settings window opens.
    void OnClickedSetUp();
    // The cash-out button of the scene: opens the cash-out page offering the cash balance.
    void OnClickedCashOut();

    static void ShowHome() {}
    static void OnTx() {}
};

}  // namespace stockroom
