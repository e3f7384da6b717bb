/*
 * Checks the order, removal and re-entrancy rules of Event and its two kinds of listener.
 * Persistent listeners stand for bindings made in a scene, runtime ones for those added by code,
 * and invoke() calls the persistent ones first. The tests log calls into local lists, so both the
 * order and the number of calls are compared. Several change the listener list, or invoke the
 * event again, while it is running.
 */
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/event.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::ListenerId;

TEST(UiEventTest, PersistentListenersRunFirstThenRuntimeOnesInOrder) {
    Event<int> e;
    std::vector<std::string> calls;
    e.addListener([&](int v) { calls.push_back("code1:" + std::to_string(v)); });
    e.addPersistentListener([&](int v) { calls.push_back("scene1:" + std::to_string(v)); }, "Menu.Open");
    e.addListener([&](int v) { calls.push_back("code2:" + std::to_string(v)); });
    e.addPersistentListener([&](int v) { calls.push_back("scene2:" + std::to_string(v)); });
    e.invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"scene1:7", "scene2:7", "code1:7", "code2:7"}));
    // The index counts persistent listeners alone: this one was the second listener added, yet it
    // is number 0.
    EXPECT_EQ(e.persistentListenerLabel(0), "Menu.Open");
}

TEST(UiEventTest, RemoveAllListenersKeepsTheScenesBindings) {
    Event<> e;
    int scene = 0;
    int code = 0;
    e.addPersistentListener([&] { ++scene; });
    e.addListener([&] { ++code; });
    e.addListener([&] { ++code; });
    e.removeAllListeners();
    e.invoke();
    EXPECT_EQ(scene, 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(e.persistentListenerCount(), 1);
    // listenerCount() leaves persistent listeners out, so it is 0 while one listener is still
    // called.
    EXPECT_EQ(e.listenerCount(), 0);
}

TEST(UiEventTest, RemoveListenerTakesOutOnlyThatOne) {
    Event<> e;
    std::vector<int> calls;
    const ListenerId a = e.addListener([&] { calls.push_back(1); });
    e.addListener([&] { calls.push_back(2); });
    EXPECT_TRUE(e.removeListener(a));
    EXPECT_FALSE(e.removeListener(a)) << "already gone";
    EXPECT_FALSE(e.removeListener(12345));
    e.invoke();
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST(UiEventTest, ListenersMayChangeTheListWhileItRuns) {
    Event<> e;
    std::vector<std::string> calls;
    ListenerId later = 0;
    e.addListener([&] {
        calls.push_back("first");
        // later is captured by reference, so the lambda sees the id assigned further down, before
        // the first invoke. In the second invoke the id is already gone and the call does nothing.
        e.removeListener(later);                          // a later one: not called now
        e.addListener([&] { calls.push_back("added"); }); // waits for the next invoke
    });
    later = e.addListener([&] { calls.push_back("later"); });
    ListenerId self = 0;
    self = e.addListener([&] {
        calls.push_back("self");
        e.removeListener(self); // removes itself while running
    });
    e.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self"}));
    calls.clear();
    e.invoke();
    // Each run of the first listener adds one more "added". The one added in the first invoke is
    // called here; the one added during this invoke waits in turn.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(UiEventTest, RemovingEverythingFromInsideAListenerIsSafe) {
    Event<> e;
    int calls = 0;
    e.addListener([&] {
        ++calls;
        e.removeAllListeners();
    });
    e.addListener([&] { ++calls; });
    e.invoke();
    e.invoke();
    // The second listener is dropped before its turn in the first invoke, and the second invoke
    // finds an empty list, so one call is the total.
    EXPECT_EQ(calls, 1);
}

TEST(UiEventTest, AnInvokeFromInsideAListenerRunsTheCurrentList) {
    Event<int> e;
    std::vector<int> seen;
    e.addListener([&](int depth) {
        seen.push_back(depth);
        // Stops the recursion: invoke(0) logs 0 and calls invoke(1), which logs 1 and goes no
        // deeper.
        if (depth == 0) {
            e.invoke(1);
        }
    });
    e.invoke(0);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(UiEventTest, APersistentListenerOfADestroyedObjectIsSkipped) {
    engine::Runtime runtime;
    engine::GameObject& target = engine::GameObject::create("Shop");
    Event<> e;
    int calls = 0;
    // Passing the object ties the listener to its lifetime, so the invoke after its destruction
    // leaves the count at 1.
    e.addPersistentListener(
        target, [&] { ++calls; }, "Shop.Buy");
    e.invoke();
    engine::Object::destroy(target);
    runtime.step(0.02f);
    e.invoke();
    EXPECT_EQ(calls, 1);
}

} // namespace
