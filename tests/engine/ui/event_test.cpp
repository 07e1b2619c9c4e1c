// Events: listeners added, removed and called in order, also while the event runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event.h"

using namespace engine;

namespace {

// Each listener logs its letter and the value it was given, so one list shows both order and
// removal: 1 reaches a then b, 2 reaches only b once a is gone, and 3 reaches nobody after the
// clear.
TEST(EventTest, CallsListenersInOrderUntilRemoved) {
    Event<int> event;
    std::vector<std::string> calls;
    const ListenerHandle a =
        event.add_listener([&](int v) { calls.push_back("a" + std::to_string(v)); });
    event.add_listener([&](int v) { calls.push_back("b" + std::to_string(v)); });
    event.invoke(1);
    EXPECT_TRUE(event.remove_listener(a));
    EXPECT_FALSE(event.remove_listener(a)) << "already gone";
    EXPECT_FALSE(event.remove_listener(ListenerHandle{})) << "the empty handle names nothing";
    event.invoke(2);
    event.remove_all_listeners();
    event.invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_EQ(event.listener_count(), 0u);
}

TEST(EventTest, ListenersChangingTheListWhileItRuns) {
    Event<> event;
    std::vector<std::string> calls;
    // Both handles are declared ahead of the listeners because the first lambda captures them by
    // reference and reads them when it runs, after add_listener has filled them in.
    ListenerHandle second;
    // The first removes itself and the second, and adds a third.
    ListenerHandle first;
    first = event.add_listener([&] {
        calls.push_back("first");
        event.remove_listener(first);
        event.remove_listener(second);
        event.add_listener([&] { calls.push_back("third"); });
    });
    second = event.add_listener([&] { calls.push_back("second"); });
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "removed before its turn; added waits";
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));

    // Clearing from inside stops the rest of this run, and one added after the clear stays.
    calls.clear();
    Event<> clearing;
    clearing.add_listener([&] {
        calls.push_back("clear");
        clearing.remove_all_listeners();
        clearing.add_listener([&] { calls.push_back("late"); });
    });
    clearing.add_listener([&] { calls.push_back("skipped"); });
    // Two runs tell the cases apart: the first logs "clear" and never reaches "skipped", the
    // second finds just "late" in the list.
    clearing.invoke();
    clearing.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "late"}));
}

TEST(EventTest, RemovingAListenerAddedDuringTheRunCancelsIt) {
    Event<> event;
    int late_calls = 0;
    event.add_listener([&] {
        // A listener added during a run is counted and can be removed at once, although its first
        // call would wait for the next run. Each run here adds and removes its own, so the count
        // is 2 inside and 1 afterwards.
        const ListenerHandle late = event.add_listener([&] { ++late_calls; });
        EXPECT_EQ(event.listener_count(), 2u);
        EXPECT_TRUE(event.remove_listener(late));
    });
    event.invoke();
    event.invoke();
    EXPECT_EQ(late_calls, 0);
    EXPECT_EQ(event.listener_count(), 1u);
}

}  // namespace
