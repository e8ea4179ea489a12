/*
 * Tells the engine about the toolkit's types in one pass: five engine module registrations run
 * first, then one Engine::RegisterType call per toolkit type, grouped by area. Nothing is created
 * or configured here, and the function keeps no state of its own. What a type exposes to data is
 * described with the type, as in ABCohortsDef::DeclareFields, so a new field leaves this list
 * alone, while a new type needs its header and a line here.
 */
#include "toolkit/ToolkitTypeRegistration.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/data/DataLayer.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/ui/UITypes.hpp"
#include "toolkit/abtests/ABCohortsDef.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/abtests/ABFeaturesDef.hpp"
#include "toolkit/abtests/IABCohortProvider.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"
#include "toolkit/ads/AdsController.hpp"
#include "toolkit/ads/AdsDebugKey.hpp"
#include "toolkit/ads/EngineAdsProvider.hpp"
#include "toolkit/ads/FakeAdsProvider.hpp"
#include "toolkit/ads/IAdsProvider.hpp"
#include "toolkit/ads/UIFakeVideoAd.hpp"
#include "toolkit/audio/AudioManager.hpp"
#include "toolkit/audio/ButtonSoundsController.hpp"
#include "toolkit/audio/SFX.hpp"
#include "toolkit/core/DisableOnStart.hpp"
#include "toolkit/core/FpsCounter.hpp"
#include "toolkit/core/ScreenAutorotation.hpp"
#include "toolkit/core/SortingLayer.hpp"
#include "toolkit/fx/FX.hpp"
#include "toolkit/fx/FXAnimatorTrigger.hpp"
#include "toolkit/fx/FXCamShake.hpp"
#include "toolkit/fx/FXCamShakeDef.hpp"
#include "toolkit/fx/FacingCamera.hpp"
#include "toolkit/localization/LocaleDef.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/LocalizedText.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/pooling/DelayedDestroy.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/rating/RatingConf.hpp"
#include "toolkit/rating/RatingManager.hpp"
#include "toolkit/save/VersionData.hpp"
#include "toolkit/spawners/PrefabSpawner.hpp"
#include "toolkit/ui/UIAlignToWorld.hpp"
#include "toolkit/ui/UIBestScorePanel.hpp"
#include "toolkit/ui/UIDebugToggle.hpp"
#include "toolkit/ui/UIHoldButton.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"
#include "toolkit/ui/UIInputBlocker.hpp"
#include "toolkit/ui/UIMenusController.hpp"
#include "toolkit/ui/UIMoveToTarget.hpp"
#include "toolkit/ui/UIToggleOffGraphic.hpp"
#include "toolkit/ui/UITouchable.hpp"

namespace QEL::Toolkit {

// Deriving from a listed type does not add a type to the list: IAdsProvider, FakeAdsProvider and
// EngineAdsProvider have a line each. A new provider needs the same.
void RegisterToolkitTypes() {
    // The engine modules go first because toolkit types build on them: ABCohortsDef is an
    // Engine::Asset, for instance.
    Engine::RegisterDataTypes();
    Engine::RegisterAnimTypes();
    Engine::RegisterRenderTypes();
    Engine::RegisterAudioTypes();
    Engine::RegisterUITypes();
    // abtests
    Engine::RegisterType<ABTests::ABCohortsDef>();
    // One letter apart from ABCohortsDef, but a different thing: this is the record inside a
    // feature's modifierCohort, while ABCohortsDef is the asset that lists the cohorts for a draw.
    Engine::RegisterType<ABTests::ABCohortDef>();
    Engine::RegisterType<ABTests::ABFeature>();
    Engine::RegisterType<ABTests::ABFeaturesDef>();
    // An abstract type, listed because ABFeaturesController::cohortProvider refers to it and
    // ToolkitABCohortProvider names it as its base.
    Engine::RegisterType<ABTests::IABCohortProvider>();
    Engine::RegisterType<ABTests::ToolkitABCohortProvider>();
    Engine::RegisterType<ABTests::ABFeaturesController>();
    // ads
    Engine::RegisterType<Ads::IAdsProvider>();
    Engine::RegisterType<Ads::AdsController>();
    Engine::RegisterType<Ads::FakeAdsProvider>();
    // Both ad providers are registered side by side. Which one answers is decided by the provider
    // reference of the AdsController, not by this list.
    Engine::RegisterType<Ads::EngineAdsProvider>();
    Engine::RegisterType<Ads::UIFakeVideoAd>();
    // Registered in every kind of build; the development-build check sits in AdsDebugKey::Update.
    Engine::RegisterType<Ads::AdsDebugKey>();
    // audio
    Engine::RegisterType<SFX>();
    // SFXInstance and SFXVoices have no include under their own names, and neither do
    // ButtonClickSound, LocalesList or UIMenuBase. They arrive with headers named after other
    // types, so removing an include can take away more than one registered type.
    Engine::RegisterType<SFXInstance>();
    Engine::RegisterType<SFXVoices>();
    Engine::RegisterType<AudioManager>();
    Engine::RegisterType<ButtonSoundsController>();
    Engine::RegisterType<ButtonClickSound>();
    // core
    Engine::RegisterType<DisableOnStart>();
    Engine::RegisterType<ScreenAutorotation>();
    Engine::RegisterType<SortingLayer>();
    // fx
    Engine::RegisterType<FX>();
    Engine::RegisterType<FXAnimatorTrigger>();
    // Not the same type as FXCamShake::TriggerData below: each effect component nests its own, so
    // both need a line.
    Engine::RegisterType<FXAnimatorTrigger::TriggerData>();
    Engine::RegisterType<FXCamShake>();
    Engine::RegisterType<FXCamShake::TriggerData>();
    Engine::RegisterType<FXCamShakeDef>();
    Engine::RegisterType<FacingCamera>();
    // localization
    Engine::RegisterType<Localization::LocaleDef::KeysDic>();
    Engine::RegisterType<Localization::LocaleDef>();
    Engine::RegisterType<Localization::LocalesList>();
    Engine::RegisterType<Localization::LocalizationManager>();
    Engine::RegisterType<Localization::LocalizedText>();
    Engine::RegisterType<TextWrapper>();
    // pooling
    Engine::RegisterType<Pooling::PooledObject>();
    Engine::RegisterType<Pooling::PoolsManager>();
    Engine::RegisterType<Pooling::DelayedDestroy>();
    // rating
    Engine::RegisterType<RatingPlatformConf>();
    Engine::RegisterType<RatingConf>();
    Engine::RegisterType<RatingManager>();
    // save
    Engine::RegisterType<VersionData>();
    // spawners
    Engine::RegisterType<GenericPrefabSpawner<Engine::Transform>>();
    // The line above spells out its template argument because a class template alone is not a
    // type. A spawner over another component would need its own line.
    Engine::RegisterType<PrefabSpawner>();
    // ui
    Engine::RegisterType<UI::UIIncrementableGauge>();
    Engine::RegisterType<UI::UIIncrementableCounter>();
    Engine::RegisterType<UI::UIMoveToTarget>();
    Engine::RegisterType<UI::UIMenuBase>();
    Engine::RegisterType<UI::UIMenusController>();
    Engine::RegisterType<UI::UIHoldButton>();
    Engine::RegisterType<UI::UIDebugToggle>();
    Engine::RegisterType<UI::UIBestScorePanel>();
    Engine::RegisterType<UI::UIToggleOffGraphic>();
    Engine::RegisterType<FpsCounter>();
    Engine::RegisterType<UI::UITouchable>();
    // This type and the three after it are named without the UI prefix, although they are grouped
    // with the ui types.
    Engine::RegisterType<UINonDrawingGraphic>();
    Engine::RegisterType<UIAlignToWorldPosition>();
    Engine::RegisterType<UIAlignToWorldTarget>();
    Engine::RegisterType<UIInputBlocker>();
}

}  // namespace QEL::Toolkit
