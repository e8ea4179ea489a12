// The debug GUI's panel registry: order, removal, owners that go away, changes made while drawing.
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/ui/DebugGui.hpp"

using namespace Engine;

namespace {

// Panels that log their names are drawn twice, with one removed and another's owner destroyed in
// between, to show which callbacks still run and in what order.
TEST(DebugGui, PanelsDrawInOrderUntilRemovedOrTheirOwnerIsDestroyed) {
    // The registry is static, so panels left by earlier code would be drawn here too.
    DebugGui::Clear();
    World world;
    SceneObject* owner = world.CreateObject("Overlay");
    std::vector<std::string> drawn;
    DebugGui::PanelId first = DebugGui::AddPanel("First", [&] { drawn.push_back("first"); });
    DebugGui::AddPanel(
        "Owned", [&] { drawn.push_back("owned"); }, owner);
    DebugGui::AddPanel("Adder", [&] {
        drawn.push_back("adder");
        DebugGui::AddPanel("Late", [&] { drawn.push_back("late"); });
    });
    DebugGui::DrawPanels();
    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "owned", "adder"}));

    drawn.clear();
    EXPECT_TRUE(DebugGui::RemovePanel(first));
    EXPECT_FALSE(DebugGui::RemovePanel(first));
    world.DestroyImmediate(owner);
    DebugGui::DrawPanels();
    EXPECT_EQ(drawn, (std::vector<std::string>{"adder", "late"}));
    // Both draws ran "Adder", so "Late" is registered twice; the second came during the last draw
    // and was not drawn in it.
    EXPECT_EQ(DebugGui::PanelNames(), (std::vector<std::string>{"Adder", "Late", "Late"}));
    // The callbacks refer to locals of this test and must be gone before those are.
    DebugGui::Clear();
    EXPECT_TRUE(DebugGui::PanelNames().empty());
}

}  // namespace
