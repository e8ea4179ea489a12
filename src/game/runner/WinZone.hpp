// One zone of the end-of-level runway: a multiplier label, a marker and a ground that light up
// while the zone is the farthest passed, and in the last zone the chest. The runner entering it
// is told to win (at once at the chest, otherwise only on foot).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextGraphic.hpp"
#include "game/core/CoreBehaviour.hpp"

namespace Engine {
class Collider;
}
class ChestEndLevel;

class WinZone : public CoreBehaviour {
public:
    // Raised when the runner first enters the zone.
    Engine::Action<WinZone*> onPass;

    float mult() const { return mult_; }
    Engine::Color color() const { return color_; }
    int id() const { return id_; }
    ChestEndLevel* chest() const { return chest_.Get(); }

    // c: the chest template for the last zone, or none.
    void Setup(int zoneId, float zoneMult, Engine::Color zoneColor, Engine::Color zoneColorGround,
               Engine::Color hightlight, ChestEndLevel* c);
    // On: marker and ground take the highlight colour and the chest opens; off: rest colours.
    void ActiveZone(bool active);

    // The label of a multiplier: "X" and one decimal, with a dot whatever the locale.
    static std::string FormatMult(float mult);

    static void DeclareFields(Engine::FieldDeclarer<WinZone>& f);

protected:
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    void SetColor(Engine::Color c, Engine::Color cGround);
    void SetText(const std::string& t);

    Engine::Ref<Engine::Graphic> colorized;
    Engine::Ref<Engine::Graphic> colorizedGround;
    std::vector<Engine::Ref<Engine::TextGraphic>> text;
    Engine::Ref<Engine::Transform> spawnChest;

    float mult_ = 1.0f;
    Engine::Color color_;
    Engine::Color colorGround;
    Engine::Color colorHightLight;
    int id_ = 0;
    Engine::Ref<ChestEndLevel> chest_;
    bool isActive = false;
};
ENGINE_REGISTER_COMPONENT(WinZone, CoreBehaviour);
