// A log line for each button that comes up ready to press: its path in the scene and the middle
// of its rectangle in window pixels from the bottom left, once it has stopped moving (after the
// screen's show animation). Scripts that drive a real window find their targets through it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/core/World.hpp"

namespace Engine {
class SceneObject;
}

namespace App {

class ButtonLog : public Engine::WorldSystem {
public:
    // Frames a button's middle must stay put before it is logged.
    static constexpr int kSettleFrames = 3;

    Engine::FramePhase Phase() const override { return Engine::FramePhase::LateFrame; }
    void LateFrame(Engine::World& world) override;

    // "UI/Victory/Panel/Collect": the names from the root down.
    static std::string PathOf(const Engine::SceneObject& object);

private:
    struct Seen {
        glm::vec2 middle{0.0f};
        int stillFrames = 0;
        bool logged = false;
        uint64_t frame = 0;  // the last frame it was ready
    };
    std::unordered_map<uint64_t, Seen> seen_;
    uint64_t frame_ = 0;
};

}  // namespace App
