/*
 * Checks that a button click reaches a method chosen by name on a target component. The controller
 * registers its methods under string names, a binding next to the button holds target, name and an
 * optional int, and invoking the button's click list runs the call. Unknown names and unsuitable
 * parameters end as log messages, with the controller left as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClickBinding.h"
#include "engine/util/Log.h"

namespace clicktest {

// Offers one method without parameters, one taking an int and one taking a string, the last being
// a signature the binding cannot serve.
class Controller : public engine::Behaviour {
    ENGINE_CLASS(Controller, engine::Behaviour)
public:
    void OnClickedSetUp() { ++clicks; }
    void OnClickedStar(int index) { stars.push_back(index); }
    void OnClickedName(std::string) {}
    int clicks = 0;
    std::vector<int> stars;
};

// The strings are the names that a binding's method field has to match. Only methods are
// registered here, not the two data fields.
ENGINE_REGISTER_CLASS(Controller, "clicktest.Controller") {
    c.Method("OnClickedSetUp", &Controller::OnClickedSetUp);
    c.Method("OnClickedStar", &Controller::OnClickedStar);
    c.Method("OnClickedName", &Controller::OnClickedName);
}

TEST(ClickBinding, CallsTheNamedMethodOfItsTargetAndSurvivesACopy) {
    engine::World world;
    auto* root = engine::GameObject::Create("Scene");
    auto* controller = root->AddComponent<Controller>();
    // The fields are filled while the tree is inactive, and it is activated afterwards. The next
    // test fills them on active objects, and both ways work.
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
    // The copied binding must point at the controller inside the copy, or the original would count
    // this click. The copy ends at 1, so it did not take over the original's count either.
    copy->Find("@SetUp")->GetComponent<engine::Button>()->onClick().Invoke();
    EXPECT_EQ(copy->GetComponent<Controller>()->clicks, 1);
    EXPECT_EQ(controller->clicks, 1);

    engine::CapturingLogSink log;
    // Changed after earlier clicks and still effective, so the name is read again at click time.
    binding->method = "Nope";
    button->onClick().Invoke();
    EXPECT_TRUE(log.Contains("declares no method 'Nope'"));
}

TEST(ClickBinding, HandsItsArgumentToAMethodTakingAnInt) {
    engine::World world;
    auto* root = engine::GameObject::Create("Stars");
    auto* controller = root->AddComponent<Controller>();
    std::vector<engine::Button*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* star = engine::GameObject::Create("Star" + std::to_string(i), root);
        buttons.push_back(star->AddComponent<engine::Button>());
        auto* binding = star->AddComponent<engine::ClickBinding>();
        binding->target = controller;
        binding->method = "OnClickedStar";
        binding->argument = i;
    }
    // Clicked out of order so that the list shows each button's own argument rather than a running
    // count.
    buttons[2]->onClick().Invoke();
    buttons[0]->onClick().Invoke();
    EXPECT_EQ(controller->stars, (std::vector<int>{2, 0}));

    engine::CapturingLogSink log;
    // The name is found this time, but a string parameter matches neither accepted form.
    buttons[1]->gameObject()->GetComponent<engine::ClickBinding>()->method = "OnClickedName";
    buttons[1]->onClick().Invoke();
    EXPECT_TRUE(log.Contains("takes neither nothing nor an int"));
    // Still the two entries from before: the failed click called nothing.
    EXPECT_EQ(controller->stars.size(), 2u);
}

}  // namespace clicktest
