// Multicast actions and event lists: order, changes made during a raise, listeners whose owner
// is gone, and data-written listeners run before code listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/World.hpp"

using namespace Engine;

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Action<int> action;
    std::vector<std::string> calls;
    // Declared before the first listener because that lambda captures it by reference. It gets its
    // real id before the raise, when the lambda reads it.
    ListenerId second = 0;
    ListenerId first = action.Add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        action.Remove(second);
        action.Add([&](int w) { calls.push_back("added" + std::to_string(w)); });
    });
    second = action.Add([&](int v) { calls.push_back("second" + std::to_string(v)); });
    // The raise works on the listeners as they stood at its start: the second one still runs
    // although the first has just removed it, and the newly added one waits.
    action.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "second1"}));
    calls.clear();
    // The first listener has to go before the next raise, or it would run again and add another
    // copy of the third one.
    action.Remove(first);
    action.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"added2"}));
    EXPECT_FALSE(action.Remove(first));
}

TEST(Event, ListenersOfDestroyedOwnersAreSkipped) {
    World world;
    SceneObject* o = world.CreateObject("Owner");
    Component* owner = o->AddComponent<Component>();
    Event<> event;
    int ownedCalls = 0;
    int freeCalls = 0;
    // The second argument ties the listener to a component. Once that owner is destroyed the
    // listener is skipped, while the one added without an owner goes on.
    event.AddListener([&] { ++ownedCalls; }, owner);
    event.AddListener([&] { ++freeCalls; });
    event.Invoke();
    world.DestroyImmediate(o);
    event.Invoke();
    EXPECT_EQ(ownedCalls, 1);
    EXPECT_EQ(freeCalls, 2);
}

TEST(Event, DataListenersRunFirstInOrderThenCodeListeners) {
    static std::vector<std::string>* seen = nullptr;
    std::vector<std::string> calls;
    seen = &calls;
    // The runner is global and its lambda captures nothing, so it reaches the local list through
    // the static pointer. It must be reset at the end of the test, before that list goes away.
    SetPersistentCallRunner([](const PersistentCall& call) {
        seen->push_back(call.operation + ":" + std::to_string(std::get<int64_t>(call.argument)));
    });
    World world;
    Component* target = world.CreateObject("T")->AddComponent<Component>();
    Event<> event;
    event.AddListener([&] { calls.push_back("code"); });
    event.persistentCalls.push_back({Ref<Object>(target), "A", int64_t{1}});
    event.persistentCalls.push_back({Ref<Object>(target), "B", int64_t{2}});
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A:1", "B:2", "code"}));
    // The count covers both kinds: two data listeners and one code listener.
    EXPECT_EQ(event.ListenerCount(), 3u);
    // A data listener whose target is gone is skipped.
    calls.clear();
    world.DestroyImmediate(target);
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"code"}));
    SetPersistentCallRunner(nullptr);
}

// Objects that come and go (pooled decorations, sections of each level) listen to long-lived
// events: the listeners of destroyed owners must not pile up across levels.
TEST(Event, ListenersOfDestroyedOwnersDoNotPileUp) {
    World world;
    Event<> event;
    int calls = 0;
    for (int level = 0; level < 200; ++level) {
        std::vector<SceneObject*> objects;
        for (int i = 0; i < 10; ++i) {
            SceneObject* o = world.CreateObject("Listener");
            event.AddListener([&] { ++calls; }, o->AddComponent<Component>());
            objects.push_back(o);
        }
        for (SceneObject* o : objects) world.DestroyImmediate(o);
    }
    event.AddListener([&] { ++calls; });
    // The loop adds 2000 owned listeners and never raises the event, so clearing out dead ones
    // can't depend on a raise.
    EXPECT_LT(event.ListenerCount(), 64u);
    event.Invoke();
    EXPECT_EQ(calls, 1);
}
