/*
 * Checks how callbacks are identified, how a list of them behaves while it is being invoked, and
 * how a button uses both. A delegate bound to an object compares by object and method, so a
 * listener can be removed with a delegate built anew. The button tests feed pointer events into a
 * scene and step it before they read tints, since the looks are checked after a frame has run.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "UiTestSupport.h"
#include "engine/core/Delegate.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ListenerList.h"
#include "engine/util/Log.h"

using namespace engine;
using uitest::UiScene;

namespace {

// Its counters show which bound method ran and how often; the const method that returns a value
// covers delegates with a result.
class Panel : public Behaviour {
public:
    void OnClickedPlay() { ++plays; }
    void OnClickedClose() { ++closes; }
    int Count() const { return plays; }
    int plays = 0;
    int closes = 0;
};

// Inherits the methods, so a binding can be made through either pointer type.
class SpecialPanel : public Panel {};

TEST(Delegate, BoundMethodsCompareByObjectAndMethod) {
    World world;
    auto* o = GameObject::Create("o");
    auto* a = o->AddComponent<Panel>();
    // A second Panel on the same game object: equality has to look at the component, not at the
    // object that carries it.
    auto* b = o->AddComponent<Panel>();
    auto* special = o->AddComponent<SpecialPanel>();

    Delegate<void()> play(a, &Panel::OnClickedPlay);
    EXPECT_EQ(play, Delegate<void()>(a, &Panel::OnClickedPlay));
    EXPECT_NE(play, Delegate<void()>(b, &Panel::OnClickedPlay));
    EXPECT_NE(play, Delegate<void()>(a, &Panel::OnClickedClose));
    // Through a derived object or a base pointer to it, the same binding.
    Panel* asBase = special;
    EXPECT_EQ(Delegate<void()>(special, &Panel::OnClickedPlay),
              Delegate<void()>(asBase, &Panel::OnClickedPlay));
    Delegate<int()> count(static_cast<const Panel*>(a), &Panel::Count);
    play();
    EXPECT_EQ(count(), 1);

    Object::DestroyImmediate(a);
    play();  // the object is gone: nothing is called
    EXPECT_FALSE(play.IsAlive());
    // plays was 1, but with the object gone the call returns a default int instead of reading it.
    EXPECT_EQ(count(), 0);
}

TEST(Delegate, LambdasCompareByKeyOrOnlyWithTheirCopies) {
    int calls = 0;
    Delegate<void()> plain([&] { ++calls; });
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is tested.
    Delegate<void()> copy = plain;
    EXPECT_EQ(plain, copy);
    // The same text in a second lambda is still another listener, as nothing but a copy can be
    // matched.
    EXPECT_NE(plain, Delegate<void()>([&] { ++calls; }));
    auto k1 = Delegate<void()>::Keyed("refresh", [&] { ++calls; });
    auto k2 = Delegate<void()>::Keyed("refresh", [] {});
    // Keyed delegates compare by key alone, so different bodies are equal. With an owner given,
    // the owner counts as well.
    EXPECT_EQ(k1, k2);
    EXPECT_NE(k1, Delegate<void()>::Keyed("other", [] {}));
    int owner = 0;
    EXPECT_NE(k1, Delegate<void()>::Keyed(&owner, "refresh", [] {}));
    EXPECT_FALSE(Delegate<void()>());
    Delegate<void()>()();  // an empty delegate does nothing
    copy();
    EXPECT_EQ(calls, 1);
}

TEST(ListenerList, RemovesByIdentityEvenWhileInvoking) {
    World world;
    auto* p = GameObject::Create("p")->AddComponent<Panel>();
    ListenerList<> list;
    list.AddListener({p, &Panel::OnClickedPlay});
    list.AddListener({p, &Panel::OnClickedClose});
    list.AddListener({p, &Panel::OnClickedPlay});
    // Takes out both entries of this binding, not just the first, so three listeners become one.
    list.RemoveListener({p, &Panel::OnClickedPlay});
    EXPECT_EQ(list.listenerCount(), 1u);
    list.Invoke();
    EXPECT_EQ(p->plays, 0);
    EXPECT_EQ(p->closes, 1);

    // The first listener removes the third and adds a fourth: the third is skipped, the fourth waits.
    std::vector<int> order;
    ListenerList<int> ints;
    // Kept in a variable because a lambda without a key can be removed only through a copy of it.
    Delegate<void(int)> third([&](int) { order.push_back(3); });
    ints.AddListener([&](int v) {
        order.push_back(v);
        ints.RemoveListener(third);
        ints.AddListener([&](int) { order.push_back(4); });
    });
    // Stands between the first and the third. Its exception is logged and does not reach the
    // caller of Invoke.
    ints.AddListener([&](int) { throw std::runtime_error("listener failed"); });
    ints.AddListener(third);
    CapturingLogSink log;
    ints.Invoke(1);
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_TRUE(log.Contains("listener failed"));
}

TEST(Button, ClickListenersAreAddedAndRemovedByIdentity) {
    UiScene s;
    auto* b = s.ButtonBox("@Play", {0, 0}, {200, 100});
    auto* panel = s.canvasObject->AddComponent<Panel>();
    b->onClick().AddListener({panel, &Panel::OnClickedPlay});
    s.Tap({0, 0});
    EXPECT_EQ(panel->plays, 1);
    // A new delegate for the same object and method is enough to find the one added above.
    b->onClick().RemoveListener({panel, &Panel::OnClickedPlay});
    s.Tap({0, 0});
    EXPECT_EQ(panel->plays, 1);
    EXPECT_EQ(s.clicks.size(), 2u);  // the scene's own listener stays
}

TEST(Button, PressedAndDisabledLooks) {
    UiScene s;
    auto* b = s.ButtonBox("b", {0, 0}, {200, 100});
    auto* image = b->gameObject()->GetComponent<Image>();
    s.Step();
    EXPECT_EQ(image->tint(), b->normalColor());

    // Pointer events take screen positions, so the canvas point is converted first.
    s.input.PointerDown(InputModule::kMousePointer, UiScene::ToScreen({0, 0}));
    s.Step();
    EXPECT_EQ(image->tint(), b->pressedColor());
    EXPECT_EQ(image->color(), Color::White());  // the colour itself is untouched
    s.input.PointerUp(InputModule::kMousePointer, UiScene::ToScreen({0, 0}));
    s.Step();
    EXPECT_EQ(image->tint(), b->normalColor());

    // The group sits on the canvas above the button, so the button is disabled without a change to
    // its own settings.
    s.canvasObject->AddComponent<FadeGroup>()->SetInteractable(false);
    s.Step();
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_EQ(image->tint(), b->disabledColor());

    s.canvasObject->GetComponent<FadeGroup>()->SetInteractable(true);
    // In this mode the tint returns to white, and the press multiplies the scale the button
    // already has: 2 times pressedScale, not pressedScale alone.
    b->SetTransition(Button::Transition::Scale);
    b->transform().SetLocalScale({2, 2, 1});
    s.Step();
    EXPECT_EQ(image->tint(), Color::White());
    s.input.PointerDown(InputModule::kMousePointer, UiScene::ToScreen({0, 0}));
    s.Step();
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2 * b->pressedScale());
    b->gameObject()->SetActive(false);  // released by going away
    // Read without a step in between: deactivating has to restore the scale at once.
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 2);
    // The pointer comes up after the button has gone, which must not count as a click.
    s.input.PointerUp(InputModule::kMousePointer, UiScene::ToScreen({0, 0}));
    s.Step();
    EXPECT_EQ(s.clicks, std::vector<std::string>{"b"});  // only the first press and release
}

}  // namespace
