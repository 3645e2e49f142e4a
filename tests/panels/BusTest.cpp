/*
 * Checks the message bus and the toast and reward hooks of UIFrame. Listeners are kept by message
 * name, called in the order they were added and removed by identity, one entry at a time. A
 * trigger works on the list as it stood when it began, and an exception from a listener ends it
 * and reaches the caller. Listeners write to a shared journal, and the tests compare it after each
 * step.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>

#include "PanelTestSupport.h"
#include "panels/UIFrame.h"

using paneltest::Lines;
using paneltest::PanelScene;
using paneltest::TakeJournal;
using stockroom::UIFrame;

namespace {

// A listener object whose method is added and removed by identity.
struct Ear {
    // Tells the ears apart in the journal: "a:x" is ear a hearing "x", and "a:-" is a message
    // without data.
    std::string tag;
    void Hear(const std::any& data) {
        paneltest::Journal().push_back(tag + ":" +
                                       (data.has_value() ? std::any_cast<std::string>(data) : "-"));
    }
    // Makes a new wrapper on each call. Two wrappers are equal when they name the same object and
    // method, so a later call can remove what an earlier one added.
    UIFrame::MessageListener Listener() { return UIFrame::MessageListener(this, &Ear::Hear); }
};

class BusTest : public ::testing::Test {
protected:
    PanelScene scene;
    Ear a{"a"};
    Ear b{"b"};
};

TEST_F(BusTest, ListenersAddedTwiceAreCalledTwiceUntilOneRemoval) {
    // A name nobody has listened to may be triggered; nothing happens.
    UIFrame::TriggerMessage("Never");
    UIFrame::AddMessageListener("RdRefresh", a.Listener());
    UIFrame::AddMessageListener("RdRefresh", a.Listener());
    UIFrame::AddMessageListener("RdRefresh", b.Listener());
    UIFrame::TriggerMessage("RdRefresh", std::string("x"));
    EXPECT_EQ(TakeJournal(), (Lines{"a:x", "a:x", "b:x"}));

    UIFrame::RemoveMessageListener("RdRefresh", a.Listener());
    // The same method on another object is no match. The name is known, so the removal changes
    // nothing and does not throw.
    UIFrame::RemoveMessageListener("RdRefresh", Ear{"c"}.Listener());
    UIFrame::TriggerMessage("RdRefresh");
    EXPECT_EQ(TakeJournal(), (Lines{"a:-", "b:-"}));

    UIFrame::RemoveMessageListener("RdRefresh", a.Listener());
    UIFrame::RemoveMessageListener("RdRefresh", b.Listener());
    EXPECT_NO_THROW(UIFrame::TriggerMessage("RdRefresh")) << "only the do-nothing listener is left";
    EXPECT_TRUE(TakeJournal().empty());

    // Unlike a name whose listeners have all been removed, one that was never added is an error on
    // removal.
    EXPECT_THROW(UIFrame::RemoveMessageListener("NeverAdded", a.Listener()), std::out_of_range);
}

TEST_F(BusTest, ChangesDuringATriggerWaitForTheNextOne) {
    // A lambda has no object and method to be compared by, so the wrapper is kept in a variable
    // and used again for the removal.
    UIFrame::MessageListener changer([this](const std::any&) {
        paneltest::Journal().push_back("changer");
        UIFrame::RemoveMessageListener("PropsRefresh", b.Listener());
        UIFrame::AddMessageListener("PropsRefresh", a.Listener());
    });
    UIFrame::AddMessageListener("PropsRefresh", changer);
    UIFrame::AddMessageListener("PropsRefresh", b.Listener());
    // b is removed and a is added while this trigger runs, yet b still hears "1" and a does not.
    // The new list takes effect with "2".
    UIFrame::TriggerMessage("PropsRefresh", std::string("1"));
    EXPECT_EQ(TakeJournal(), (Lines{"changer", "b:1"}));
    UIFrame::RemoveMessageListener("PropsRefresh", changer);
    UIFrame::TriggerMessage("PropsRefresh", std::string("2"));
    EXPECT_EQ(TakeJournal(), (Lines{"a:2"}));
}

TEST_F(BusTest, FailingListenerStopsTheRestAndReachesTheCaller) {
    UIFrame::AddMessageListener("M", a.Listener());
    UIFrame::AddMessageListener("M", [](const std::any&) { throw std::runtime_error("listener fails"); });
    UIFrame::AddMessageListener("M", b.Listener());
    EXPECT_THROW(UIFrame::TriggerMessage("M", std::string("x")), std::runtime_error);
    EXPECT_EQ(TakeJournal(), (Lines{"a:x"}));
}

TEST_F(BusTest, HooksToastsAndRewardAnimations) {
    // No handler is attached yet, so this text is lost: the journal below holds three lines, not
    // four.
    UIFrame::AppendToast("Cannot be undone");
    int count = 0;
    // The key gives the lambda an identity, which Remove needs to find it again.
    auto handler = UIFrame::ToastHandler::Keyed("count", [&count](const std::string& text) {
        ++count;
        paneltest::Journal().push_back(text);
    });
    UIFrame::OnReceiveToastMessage.Add(handler);
    UIFrame::OnReceiveToastMessage.Add(handler);
    UIFrame::AppendToast("Cannot be undone");
    EXPECT_EQ(count, 2) << "a handler added twice is called twice";
    // Takes away one of the two entries, so the next toast raises the count from 2 to 3.
    UIFrame::OnReceiveToastMessage.Remove(handler);
    UIFrame::AppendToast("again");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(TakeJournal(), (Lines{"Cannot be undone", "Cannot be undone", "again"}));

    glm::vec3 where{};
    UIFrame::OnReceiveRewardAnimation.Add([&where](int id, int amount, glm::vec3 position) {
        EXPECT_EQ(id, 1);
        EXPECT_EQ(amount, 15);
        where = position;
    });
    UIFrame::ShowRewardAnimation(1, 15, {1, 2, 3});
    EXPECT_EQ(where, glm::vec3(1, 2, 3));

    UIFrame::OnReceiveToastMessage.Add([](const std::string&) { throw std::runtime_error("toast fails"); });
    EXPECT_THROW(UIFrame::AppendToast("x"), std::runtime_error);
}

}  // namespace
