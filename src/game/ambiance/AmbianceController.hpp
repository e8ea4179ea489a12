// The theme controller: picks the ambiance of a level, applies its global part (fog, sky, the
// colours of the shared special materials) and announces it to the per-object appliers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.hpp"
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "game/ambiance/AmbianceDef.hpp"
#include "game/ambiance/AmbiancesDef.hpp"
#include "toolkit/core/UniqueInstance.hpp"

namespace Ambiance {

// The most consecutive levels that may share one ambiance.
inline constexpr int kMaxChangeAmbianceSectionCount = 1000;

class AmbianceController : public QEL::Toolkit::UniqueInstance<AmbianceController> {
public:
    using MaterialMap = std::map<std::string, std::shared_ptr<Engine::Material>, std::less<>>;

    Engine::Ref<AmbiancesDef> ambiancesDef;
    // Debug colour overrides by id (the sky's under DebugSkyColorKey()); empty unless a tool fills it.
    std::map<std::string, Engine::Color, std::less<>> debugColors;
    // Consecutive levels that share one ambiance.
    int changeAmbianceSectionCount = 1;
    // Raised after every application.
    Engine::Event<> OnAmbianceChange;

    void SetLevelIdx(int levelIdx, bool onFire, bool forceReload);
    // Pins amb for every later level and applies it now.
    void ForceAmbiance(AmbianceDef* amb);
    void TryAmbiance(AmbianceDef* ambianceDef, bool onFire);
    void UpdateCameraAmbiance(Engine::Camera* cam);

    // The controller's copy for id (the mirrored one when Flip and allowFlip and it exists).
    Engine::Material* GetSpecialMat(std::string_view id, bool allowFlip) const;
    // The current base ambiance's mesh for id, else the default mesh, else none.
    Engine::Mesh* GetSpecialMesh(std::string_view id) const;
    static std::string GetFlippedId(std::string_view id);

    AmbianceDef* CurrentAmbiance() const { return currentAmbiance_.Get(); }
    AmbianceDef* CurrentAmbianceToUse() const { return currentAmbianceToUse_.Get(); }
    int CurrentLevelIdx() const { return currentLevelIdx_; }
    int CurrentAmbianceIdx() const { return currentAmbianceIdx_; }
    int CurrentAmbianceRealIdx() const { return currentAmbianceRealIdx_; }
    Engine::Material* SkyMat() const { return skyMat_.get(); }
    // Null until the controller has been created.
    const MaterialMap* SpecialMats() const { return specialMats_.get(); }
    bool Flip() const { return flip_; }
    void SetFlip(bool flip) { flip_ = flip; }
    const std::string& DebugSkyColorKey() const { return debugSkyColorKey_; }
    // The sky material applied last (the controller's own or the ambiance's fresh copy).
    Engine::Material* AppliedSkyMat() const { return appliedSky_ ? appliedSky_.get() : skyMat_.get(); }
    Engine::Camera* LastCamera() const { return camera_.Get(); }

    static void DeclareFields(Engine::FieldDeclarer<AmbianceController>& f) {
        f.Field("ambiancesDef", &AmbianceController::ambiancesDef)
            .Field("skyMatRef", &AmbianceController::skyMatRef_)
            .Field("dirLight", &AmbianceController::dirLight_)
            .Field("changeAmbianceSectionCount", &AmbianceController::changeAmbianceSectionCount,
                   {1, kMaxChangeAmbianceSectionCount})
            .Field("OnAmbianceChange", &AmbianceController::OnAmbianceChange);
    }

protected:
    void AwakeInstance() override;

private:
    void SetAmbiance(AmbianceDef* def, bool fire);
    void ApplySpecialColor(const AmbianceDef& def);
    void ApplySpecialColorToMat(Engine::Material& specMat, const SpecialColorDef& sc);

    Engine::Ref<Engine::Material> skyMatRef_;
    Engine::Ref<Engine::Light> dirLight_;  // not read by the game
    Engine::Ref<Engine::Camera> camera_;

    Engine::Ref<AmbianceDef> currentAmbiance_;
    Engine::Ref<AmbianceDef> currentAmbianceToUse_;
    Engine::Ref<AmbianceDef> forcedAmbiance_;
    int currentLevelIdx_ = 0;
    int currentAmbianceIdx_ = 0;
    int currentAmbianceRealIdx_ = 0;
    bool currentlyOnFire_ = false;
    bool flip_ = false;
    std::string debugSkyColorKey_ = "debug_sky_color";

    std::shared_ptr<Engine::Material> skyMat_;
    std::shared_ptr<Engine::Material> appliedSky_;  // a copy of the ambiance's own sky material
    std::unique_ptr<MaterialMap> specialMats_;
};
ENGINE_REGISTER_COMPONENT(AmbianceController, Engine::Component);

}  // namespace Ambiance
