// Access to the immediate-mode debug GUI (Dear ImGui): game and tools register panels, the
// platform and render integration draws them last in the frame, inside its ImGui frame. This
// module holds only the registry, so it needs neither SDL nor GL: a panel's callback makes its
// own ImGui calls (Begin/End included).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Object;

class DebugGui {
public:
    using PanelId = uint64_t;
    using DrawFunction = std::function<void()>;

    // Adds a panel drawn every frame while the debug GUI is shown; with an owner, the panel goes
    // away when the owner is destroyed. Panels draw in the order added.
    static PanelId AddPanel(std::string name, DrawFunction draw, const Object* owner = nullptr);
    static bool RemovePanel(PanelId id);
    static std::vector<std::string> PanelNames();
    static void Clear();

    // Whether the integration draws the panels (the development overlay's switch).
    static bool IsShown();
    static void SetShown(bool shown);

    // Calls every live panel, in order; the integration calls it between its ImGui new-frame
    // and render calls. Panels added or removed by a panel take effect next time.
    static void DrawPanels();
};

}  // namespace Engine
