/*
 * Keeps one process-wide list of panels, filled by registration and walked in order on each draw.
 * An owner's death does not touch the list: listing the names or drawing sweeps dead panels out
 * first.
 */
#include "engine/ui/DebugGui.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/Object.hpp"

namespace Engine {

namespace {

struct Panel {
    DebugGui::PanelId id;
    std::string name;
    DebugGui::DrawFunction draw;
    std::shared_ptr<ObjectLife> ownerLife;
    bool hasOwner;
    // The shared life record can be read after the owner is gone, so the test does not reach
    // through a dead owner.
    bool Alive() const { return !hasOwner || (ownerLife && ownerLife->object != nullptr); }
};

struct Registry {
    std::vector<Panel> panels;
    DebugGui::PanelId nextId = 1;
    bool shown = false;
};

Registry& State() {
    static Registry registry;
    return registry;
}

}  // namespace

DebugGui::PanelId DebugGui::AddPanel(std::string name, DrawFunction draw, const Object* owner) {
    Registry& r = State();
    PanelId id = r.nextId++;
    r.panels.push_back(
        {id, std::move(name), std::move(draw), owner ? owner->Life() : nullptr, owner != nullptr});
    return id;
}

bool DebugGui::RemovePanel(PanelId id) {
    auto& panels = State().panels;
    auto before = panels.size();
    std::erase_if(panels, [id](const Panel& p) { return p.id == id; });
    return panels.size() != before;
}

std::vector<std::string> DebugGui::PanelNames() {
    auto& panels = State().panels;
    std::erase_if(panels, [](const Panel& p) { return !p.Alive(); });
    std::vector<std::string> names;
    for (const Panel& p : panels) names.push_back(p.name);
    return names;
}

void DebugGui::Clear() {
    State().panels.clear();
}

bool DebugGui::IsShown() {
    return State().shown;
}
void DebugGui::SetShown(bool shown) {
    State().shown = shown;
}

void DebugGui::DrawPanels() {
    auto& panels = State().panels;
    std::erase_if(panels, [](const Panel& p) { return !p.Alive(); });
    // Drawn from a copy, because a callback may add or remove panels and so invalidate iterators
    // into the live list.
    const std::vector<Panel> snapshot = panels;
    for (const Panel& p : snapshot) {
        // Checked again after the sweep: an earlier callback in this pass may have destroyed this
        // panel's owner.
        if (p.Alive() && p.draw) p.draw();
    }
}

}  // namespace Engine
