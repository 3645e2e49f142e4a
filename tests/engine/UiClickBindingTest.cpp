#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/serial/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClickBinding.h"
#include "engine/util/Log.h"

namespace clicktest {

class Controller : public engine::Behaviour {
    ENGINE_CLASS(Controller, engine::Behaviour)
public:
    void OnClickedSetUp() { ++clicks; }
    int clicks = 0;
};

ENGINE_REGISTER_CLASS(Controller, "clicktest.Controller") {
    c.Method("OnClickedSetUp", &Controller::OnClickedSetUp);
}

TEST(ClickBinding, CallsTheNamedMethodOfItsTargetAndSurvivesACopy) {
    engine::World world;
    auto* root = engine::GameObject::Create("Scene");
    auto* controller = root->AddComponent<Controller>();
    root->SetActive(false);
    auto* buttonObject = engine::GameObject::Create("@SetUp", root);
    auto* button = buttonObject->AddComponent<engine::Button>();
    auto* binding = buttonObject->AddComponent<engine::ClickBinding>();
    binding->target = controller;
    binding->method = "OnClickedSetUp";
    root->SetActive(true);

    button->onClick().Invoke();
    EXPECT_EQ(controller->clicks, 1);

    // A copy binds to the copy's controller.
    auto* copy = engine::Instantiate(*root, nullptr, false);
    copy->Find("@SetUp")->GetComponent<engine::Button>()->onClick().Invoke();
    EXPECT_EQ(copy->GetComponent<Controller>()->clicks, 1);
    EXPECT_EQ(controller->clicks, 1);

    engine::CapturingLogSink log;
    binding->method = "Nope";
    button->onClick().Invoke();
    EXPECT_TRUE(log.Contains("declares no method 'Nope'"));
}

}  // namespace clicktest
