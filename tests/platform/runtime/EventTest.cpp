/*
 * Checks the order in which an Event calls its listeners and what happens when listeners are added
 * or removed, also in the middle of a Raise. Member handlers are removed by object and handler,
 * lambdas by the token that Subscribe returned.
 */
#include "platform/runtime/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Recorder {
    // Shared by the recorders of a test, so the order between listeners shows in one list.
    std::vector<std::string>* calls;
    std::string name;
    // Must be set before RemoveSelf is used, as that handler goes through it; OnValue does
    // without.
    Event<int>* event = nullptr;
    void OnValue(int v) { calls->push_back(name + std::to_string(v)); }
    void RemoveSelf(int v) {
        calls->push_back(name + std::to_string(v));
        event->Unsubscribe(this, &Recorder::RemoveSelf);
    }
};
}  // namespace

TEST(Event, CallsListenersInSubscriptionOrderAndRemovesByObjectAndHandler) {
    std::vector<std::string> calls;
    Event<int> event;
    Recorder a{&calls, "a"}, b{&calls, "b"};
    event.Subscribe(&a, &Recorder::OnValue);
    event.Subscribe(&b, &Recorder::OnValue);
    event.Raise(1);
    event.Unsubscribe(&a, &Recorder::OnValue);
    event.Unsubscribe(&a, &Recorder::RemoveSelf);  // never added: nothing happens
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Event, ListenerMayUnsubscribeItselfAndOthersDuringRaise) {
    std::vector<std::string> calls;
    Event<int> event;
    Recorder self{&calls, "s", &event}, later{&calls, "l"};
    event.Subscribe(&self, &Recorder::RemoveSelf);
    // A lambda has no object and handler to name, so its token is kept for removal.
    EventToken remover = event.Subscribe([&](int) { event.Unsubscribe(&later, &Recorder::OnValue); });
    event.Subscribe(&later, &Recorder::OnValue);
    event.Raise(1);  // "later" was removed before its turn: skipped
    event.Unsubscribe(remover);
    event.Subscribe(&later, &Recorder::OnValue);
    event.Raise(2);
    // The first raise reaches only self, which then leaves; with the remover gone too, the second
    // reaches only the re-added "later".
    EXPECT_EQ(calls, (std::vector<std::string>{"s1", "l2"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Event, ListenerAddedDuringRaiseRunsFromTheNextRaise) {
    int added = 0;
    Event<> event;
    event.Subscribe([&] { event.Subscribe([&] { ++added; }); });
    event.Raise();
    EXPECT_EQ(added, 0);
    event.Raise();
    // The second raise runs the listener added by the first and adds another, which waits in turn,
    // so the count is 1 and not 2.
    EXPECT_EQ(added, 1);
}
