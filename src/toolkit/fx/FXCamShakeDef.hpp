// A camera shake as designers tune it: duration, envelope and per-axis curves over normalised
// time, the per-axis amplitude range and whether each axis may flip its sign.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/AnimationCurve.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class FXCamShakeDef : public Engine::Asset {
public:
    // Seconds of game time.
    float shakeDuration = 0.0f;
    // Overall envelope over 0..1.
    Engine::AnimationCurve globalShakeCurve;
    // Per-axis factors over 0..1.
    Engine::AnimationCurve xShakeCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve yShakeCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Engine::AnimationCurve zShakeCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    glm::vec3 shakeDeltaMin{0.0f};
    glm::vec3 shakeDeltaMax{0.0f};
    bool randomMirrorX = false;
    bool randomMirrorY = false;
    bool randomMirrorZ = false;

    // Designer tool: shakes the cameras of targetTestId with this definition.
    void Test();

    const std::string& TargetTestId() const { return targetTestId; }
    void SetTargetTestId(std::string id) { targetTestId = std::move(id); }

    static void DeclareFields(Engine::FieldDeclarer<FXCamShakeDef>& f) {
        f.Field("shakeDuration", &FXCamShakeDef::shakeDuration)
            .Field("globalShakeCurve", &FXCamShakeDef::globalShakeCurve)
            .Field("xShakeCurve", &FXCamShakeDef::xShakeCurve)
            .Field("yShakeCurve", &FXCamShakeDef::yShakeCurve)
            .Field("zShakeCurve", &FXCamShakeDef::zShakeCurve)
            .Field("shakeDeltaMin", &FXCamShakeDef::shakeDeltaMin)
            .Field("shakeDeltaMax", &FXCamShakeDef::shakeDeltaMax)
            .Field("randomMirrorX", &FXCamShakeDef::randomMirrorX)
            .Field("randomMirrorY", &FXCamShakeDef::randomMirrorY)
            .Field("randomMirrorZ", &FXCamShakeDef::randomMirrorZ)
            .Field("targetTestId", &FXCamShakeDef::targetTestId)
            .Operation("Test", &FXCamShakeDef::Test);
    }

private:
    std::string targetTestId;
};
ENGINE_REGISTER_ASSET(FXCamShakeDef, Engine::Asset);

}  // namespace QEL::Toolkit
