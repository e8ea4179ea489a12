// A camera shake receiver on a camera's object: registered by id while enabled, it offsets the
// camera only while the camera renders, so game logic never sees the shaken position.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/fx/FXCamShakeDef.hpp"

namespace QEL::Toolkit {

class FXCamShake : public Engine::Component {
public:
    // Names the cameras to shake; not read by the game.
    struct TriggerData {
        std::string targetId;

        static void DeclareFields(Engine::FieldDeclarer<TriggerData>& f) {
            f.Field("targetId", &TriggerData::targetId);
        }
    };

    // Instances currently enabled.
    static inline std::vector<FXCamShake*> CamShakeList;
    // Draws the amplitudes and mirrors of every instance.
    static Engine::SeededRandom random;

    // Starts def on every enabled instance whose id equals targetId.
    static void Shake(const std::string& targetId, FXCamShakeDef* def);
    // Replaces any running shake with def, from now.
    void StartShake(FXCamShakeDef* def);

    const std::string& Id() const { return id; }
    void SetId(std::string value) { id = std::move(value); }
    bool IsShaking() const { return shaking; }
    float ShakeEndTime() const { return shakeEndTime; }
    glm::vec3 ShakeDelta() const { return shakeDelta; }

    static void DeclareFields(Engine::FieldDeclarer<FXCamShake>& f) { f.Field("id", &FXCamShake::id); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPreRender(Engine::Camera& camera) override;
    void OnPostRender(Engine::Camera& camera) override;

private:
    float GameTime() const;

    std::string id;
    float shakeEndTime = 0.0f;
    bool shaking = false;
    Engine::Ref<FXCamShakeDef> currentDef;
    glm::vec3 prevPos{0.0f};
    glm::vec3 shakeDelta{0.0f};
};
ENGINE_REGISTER_COMPONENT(FXCamShake, Engine::Component);
ENGINE_REGISTER_RECORD(FXCamShake::TriggerData);

}  // namespace QEL::Toolkit
