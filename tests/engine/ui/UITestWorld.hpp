// A headless world with a screen size, a screen canvas and an event system, plus helpers that
// build elements and drive the first touch frame by frame.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/World.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeArea.hpp"
#include "support/TestSprites.hpp"

namespace UITest {

class UIWorld {
public:
    explicit UIWorld(int width = 1080, int height = 1920) {
        Engine::Screen::Reset();
        Engine::SafeArea::Reset();
        Engine::Screen::SetSize(width, height);
        TestSprites::Atlas();  // sprite names in data and markup find the test atlas
        world.GetInput().SetTouchSupported(true);
        world.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        canvasObject = Engine::CreateUIObject(world, "Canvas");
        canvas = canvasObject->AddComponent<Engine::Canvas>();
    }
    ~UIWorld() {
        Engine::Screen::Reset();
        Engine::SafeArea::Reset();
    }

    // An element under parent (the canvas by default) with point anchors at anchor, the pivot
    // in its centre.
    Engine::SceneObject* Element(const std::string& name, glm::vec2 anchoredPosition, glm::vec2 size,
                                 Engine::SceneObject* parent = nullptr, glm::vec2 anchor = {0.5f, 0.5f}) {
        Engine::SceneObject* o = Engine::CreateUIObject(world, name, parent ? parent : canvasObject);
        auto* rt = o->GetComponent<Engine::RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(anchoredPosition);
        return o;
    }

    void Down(glm::vec2 p) {
        world.GetInput().QueueTouchDown(0, p);
        world.Tick(kFrame);
    }
    void Move(glm::vec2 p) {
        world.GetInput().QueueTouchMove(0, p);
        world.Tick(kFrame);
    }
    void Up(glm::vec2 p) {
        world.GetInput().QueueTouchUp(0, p);
        world.Tick(kFrame);
        world.Tick(kFrame);  // the finger is gone
    }
    void Tap(glm::vec2 p) {
        Down(p);
        Up(p);
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    Engine::World world;
    Engine::SceneObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
};

// The element's rectangle in screen pixels (lower-left and upper-right corners).
inline std::pair<glm::vec2, glm::vec2> ScreenRect(const Engine::SceneObject& o) {
    auto corners = o.GetComponent<Engine::RectTransform>()->GetWorldCorners();
    return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}

}  // namespace UITest
