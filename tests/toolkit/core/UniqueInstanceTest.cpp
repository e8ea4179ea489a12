// The singleton base and the required-component lookups.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "toolkit/core/ComponentsUtils.hpp"
#include "toolkit/core/DisableOnStart.hpp"
#include "toolkit/core/UniqueInstance.hpp"

namespace QEL::Toolkit::Testing {
// Exercises the singleton base, the lookups for required components and the component that
// switches its own object off. Service is a minimal singleton that counts how often its awake hook
// runs. The base keeps one registered instance per type in static state, which a later instance
// does not replace and which is given up when the registered instance is destroyed.
class Service : public UniqueInstance<Service> {
public:
    int awakened = 0;

protected:
    void AwakeInstance() override { ++awakened; }
};
}  // namespace QEL::Toolkit::Testing

using QEL::Toolkit::Testing::Service;
using namespace QEL::Toolkit;

TEST(UniqueInstance, SecondInstanceWarnsRunsItsWorkAndTheFirstStays) {
    Engine::World world;
    Engine::LogCapture capture;
    auto* first = world.CreateObject("A")->AddComponent<Service>();
    auto* second = world.CreateObject("B")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), first);
    EXPECT_EQ(first->awakened, 1);
    // Being second costs an instance only the registration; its own awake work still runs.
    EXPECT_EQ(second->awakened, 1);
    EXPECT_EQ(capture.Count("There is more than one instance of type QEL.Toolkit.Testing.Service",
                            Engine::LogLevel::Warning),
              1u);

    // The registration lapses with the registered instance; the next one registers quietly.
    world.DestroyImmediate(first->GetSceneObject());
    // The second instance is still alive but is not promoted, so there is no instance until a new
    // one awakes.
    EXPECT_EQ(Service::Instance(), nullptr);
    // Drops the warning about the second instance, so the count below covers only the third.
    capture.Clear();
    auto* third = world.CreateObject("C")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance(), third);
    EXPECT_EQ(capture.CountLevel(Engine::LogLevel::Warning), 0u);
    world.Clear();
}

TEST(ComponentsUtils, FillsOnlyAnEmptySlot) {
    Engine::World world;
    Engine::SceneObject* parent = world.CreateObject("P");
    auto* mine = parent->AddComponent<DisableOnStart>();
    Engine::SceneObject* child = world.CreateObject("C", parent);
    auto* childs = child->AddComponent<DisableOnStart>();

    Engine::Ref<DisableOnStart> slot(childs);
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponent(*mine, slot));
    EXPECT_EQ(slot.Get(), childs) << "a live slot is kept without searching";

    Engine::Ref<DisableOnStart> empty;
    // The search upwards begins at the object itself, so the child's own component is found before
    // the parent's.
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInParent(*childs, empty));
    EXPECT_EQ(empty.Get(), childs);
    // Only the component is destroyed, not the child object. The reference to it goes dead and
    // counts as empty again.
    world.DestroyImmediate(childs);
    EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInChildren(*mine, empty));
    EXPECT_EQ(empty.Get(), mine) << "a dead slot is searched again";

    Engine::Ref<Service> none;
    // No object here has a Service, so the lookup reports false.
    EXPECT_FALSE(ComponentsUtils::GetRequiredComponent(*mine, none));
    EXPECT_EQ(ComponentsUtils::GetRequiredComponent<DisableOnStart>(*mine), mine);
}

TEST(DisableOnStart, SwitchesItsObjectOffWhenItFirstRuns) {
    Engine::World world;
    Engine::SceneObject* o = world.CreateObject("O");
    o->AddComponent<DisableOnStart>();
    // Adding the component is not enough to switch the object off; that waits for the first frame.
    EXPECT_TRUE(o->IsActiveSelf());
    world.Tick(0.016f);
    EXPECT_FALSE(o->IsActiveSelf());
}
