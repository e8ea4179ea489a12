/*
 * Fills the engine's type registry with what the game's content can name. RegisterGameTypes runs
 * straight down: the engine's and the toolkit's own registrations, the icon atlas, then one
 * RegisterType call for each game type, grouped by folder, and last the menus, screens and popups
 * through functions of their own. The function takes nothing, returns nothing and keeps no state
 * here. A type that only data mentions has no other use in code to pull it into the program, so
 * these calls are what makes it available. Run it before content is loaded.
 */
#include "game/GameTypeRegistration.hpp"

#include "engine/EngineTypeRegistration.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/ambiance/AmbianceController.hpp"
#include "game/ambiance/AmbianceDef.hpp"
#include "game/ambiance/AmbianceHide.hpp"
#include "game/ambiance/AmbiancePrefabSpawner.hpp"
#include "game/ambiance/AmbianceSpecialBase.hpp"
#include "game/ambiance/AmbianceSpecialColor.hpp"
#include "game/ambiance/AmbianceSpecialColorArray.hpp"
#include "game/ambiance/AmbianceSpecialMesh.hpp"
#include "game/ambiance/AmbiancesDef.hpp"
#include "game/ambiance/AmbiantParticleColor.hpp"
#include "game/ambiance/FogDistance.hpp"
#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/AppSettings.hpp"
#include "game/core/CamController.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/CoreDef.hpp"
#include "game/core/CoreDefProvider.hpp"
#include "game/core/InputController.hpp"
#include "game/core/SavedData.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/core/SavedDataTU.hpp"
#include "game/core/ScoreController.hpp"
#include "game/core/TestTrack.hpp"
#include "game/levelgen/BuildInfo.hpp"
#include "game/levelgen/Chaikin.hpp"
#include "game/levelgen/CheckOptionalsHelper.hpp"
#include "game/levelgen/LevelBuilderBase.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/LevelBuilderSingleSections.hpp"
#include "game/levelgen/OptionalElement.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"
#include "game/levelgen/SectionsBuilderAvoidIntersection.hpp"
#include "game/levelgen/StartSection.hpp"
#include "game/meta/CustomizableDef.hpp"
#include "game/meta/IdleController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/meta/UpgradableDef.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/meta/VehiclesData.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/ChestEndLevel.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/HelperCatchVehicule.hpp"
#include "game/runner/HelperEnd.hpp"
#include "game/runner/HitBlink.hpp"
#include "game/runner/InteractivePosition.hpp"
#include "game/runner/JaugeFuelVehicule.hpp"
#include "game/runner/PathRunner.hpp"
#include "game/runner/PathToRun.hpp"
#include "game/runner/PlaceBetween.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/RandomEndLevelPickup.hpp"
#include "game/runner/SampleTarget.hpp"
#include "game/runner/ScriptSmokeVehicle.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/StartWinZone.hpp"
#include "game/runner/SwerveRotation.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/SwerveXInput.hpp"
#include "game/runner/SwerveXSmoothMover.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WarningPlayer.hpp"
#include "game/runner/WinZone.hpp"
#include "game/runner/WinZonesGenerator.hpp"
#include "game/services/AnalyticsController.hpp"
#include "game/services/MetaVesk.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/ui/UIMenusRegistration.hpp"
#include "game/ui/UIPopupsRegistration.hpp"
#include "game/ui/UIRootController.hpp"
#include "game/ui/UIScreensRegistration.hpp"
#include "toolkit/ToolkitTypeRegistration.hpp"

// A new type needs two edits in this file: its header among the includes, because the template
// argument must be declared here, and a RegisterType line in the group it belongs to. Without the
// line nothing fails at compile time; the gap shows only when data names the type.
void RegisterGameTypes() {
    // The layers below go first, since game types build on them: AmbianceController, for one,
    // extends the toolkit's UniqueInstance and is registered with Engine::Component as its base,
    // and AmbianceDef is registered on top of Engine::Asset.
    Engine::RegisterEngineTypes();
    QEL::Toolkit::RegisterToolkitTypes();
    // The game's icons, before content names their sprites.
    Engine::SpriteAtlas::Register(GameIcons::Atlas());
    // core
    Engine::RegisterType<CoreDef>();
    Engine::RegisterType<CoreCurrenciesDef>();
    Engine::RegisterType<PlayerDef>();
    Engine::RegisterType<VehiculeDef>();
    Engine::RegisterType<AIDef>();
    Engine::RegisterType<CoreDefProvider>();
    Engine::RegisterType<CoreBehaviour>();
    Engine::RegisterType<CoreController>();
    Engine::RegisterType<CamController>();
    Engine::RegisterType<InputController>();
    Engine::RegisterType<ScoreController>();
    Engine::RegisterType<TestTrack>();
    // Besides components and assets the list holds plain data types. They get a line of their own
    // like the classes that use them.
    Engine::RegisterType<SavedDataTUType>();
    Engine::RegisterType<SavedDataTU>();
    Engine::RegisterType<SavedDataTUList>();
    Engine::RegisterType<SavedDataInventory>();
    Engine::RegisterType<SavedData>();
    Engine::RegisterType<SavedDataController>();
    Engine::RegisterType<AppInventoryController>();
    Engine::RegisterType<AppSettings>();
    Engine::RegisterType<AppController>();
    // meta
    Engine::RegisterType<VehicleStatDef>();
    Engine::RegisterType<CustomizableDef>();
    Engine::RegisterType<CustomizableDataBase>();
    Engine::RegisterType<VehicleData>();
    Engine::RegisterType<VehiclesData>();
    Engine::RegisterType<VehicleDataDef>();
    Engine::RegisterType<UpgradableLevelBase>();
    Engine::RegisterType<UpgradableValueBase>();
    Engine::RegisterType<UpgradableDef>();
    Engine::RegisterType<IdleConf>();
    Engine::RegisterType<MetaDef>();
    Engine::RegisterType<IdleController>();
    // runner
    Engine::RegisterType<Player>();
    Engine::RegisterType<PlayerAnim>();
    Engine::RegisterType<WarningPlayer>();
    Engine::RegisterType<SwerveRunnerRotation>();
    Engine::RegisterType<SwerveRotation>();
    Engine::RegisterType<SwerveXInput>();
    Engine::RegisterType<SwerveXSmoothMover>();
    Engine::RegisterType<DamageScript>();
    Engine::RegisterType<HitBlink>();
    Engine::RegisterType<AIZombie>();
    Engine::RegisterType<AISpawner>();
    Engine::RegisterType<AIManager>();
    Engine::RegisterType<Vehicule>();
    Engine::RegisterType<HelperCatchVehicule>();
    Engine::RegisterType<JaugeFuelVehicule>();
    Engine::RegisterType<ScriptSmokeVehicle>();
    // Nested types are named through their outer class, and the outer class has a separate line;
    // its header brings in both.
    Engine::RegisterType<SpawnVehicule::VehiculeDataPoolElem>();
    Engine::RegisterType<SpawnVehicule>();
    Engine::RegisterType<StartWinZone>();
    Engine::RegisterType<WinZone>();
    Engine::RegisterType<WinZonesGenerator>();
    Engine::RegisterType<ChestEndLevel>();
    Engine::RegisterType<HelperEnd>();
    Engine::RegisterType<RandomEndLevelPickup>();
    // Declared in the levelgen folder's Chaikin.hpp, though it is listed here with the runner
    // types.
    Engine::RegisterType<Chaikin::Def>();
    Engine::RegisterType<PathToRun>();
    Engine::RegisterType<PathRunner>();
    Engine::RegisterType<InteractivePosition>();
    Engine::RegisterType<SampleTarget>();
    Engine::RegisterType<PlaceBetween>();
    // services
    Engine::RegisterType<QEL::MetaVesk>();
    Engine::RegisterType<AnalyticsController>();
    // levelgen
    Engine::RegisterType<DifficultyPoolElem>();
    Engine::RegisterType<LevelDef>();
    Engine::RegisterType<ProgressionDef>();
    Engine::RegisterType<Section>();
    Engine::RegisterType<BuildInfo>();
    Engine::RegisterType<SectionsBuilderAvoidIntersection>();
    Engine::RegisterType<StartSection>();
    // Two pool element types nested in OptionalElement, each registered under its qualified name
    // before the class itself.
    Engine::RegisterType<OptionalElement::ElementPoolElem>();
    Engine::RegisterType<OptionalElement::CountPoolElem>();
    Engine::RegisterType<OptionalElement>();
    Engine::RegisterType<CheckOptionalsHelper>();
    Engine::RegisterType<LevelBuilderBase>();
    Engine::RegisterType<LevelBuilderMultipleSections>();
    Engine::RegisterType<LevelBuilderSingleSections>();
    // ambiance
    Engine::RegisterType<Ambiance::FogDistance>();
    // This record and the prefab and mesh records after it are the element types of AmbianceDef's
    // three special lists. Each describes its fields in DeclareFields, so a field added to the
    // struct must be added there too before data can set it.
    Engine::RegisterType<Ambiance::SpecialColorDef>();
    Engine::RegisterType<Ambiance::SpecialPrefabDef>();
    Engine::RegisterType<Ambiance::SpecialMeshDef>();
    // An asset that can refer to another of its own type through fireAmbiance. It also declares
    // the operations Try and TryFire, which reach the running AmbianceController.
    Engine::RegisterType<Ambiance::AmbianceDef>();
    // The element type of AmbiancesDef's specialsMatRef list, from which AmbianceController makes
    // its material copies at start.
    Engine::RegisterType<Ambiance::SpecialMatDef>();
    Engine::RegisterType<Ambiance::AmbiancesDef>();
    // Only the fields in its DeclareFields are open to data, among them changeAmbianceSectionCount
    // with the range 1 to 1000. The current level, the flip flag and the debug colours are
    // run-time state and are not declared.
    Engine::RegisterType<Ambiance::AmbianceController>();
    Engine::RegisterType<Ambiance::AmbianceSpecialBase>();
    Engine::RegisterType<Ambiance::AmbianceSpecialColor>();
    Engine::RegisterType<Ambiance::AmbianceSpecialColorArrayMaterialOverride>();
    Engine::RegisterType<Ambiance::AmbianceSpecialColorArray>();
    Engine::RegisterType<Ambiance::AmbianceSpecialMesh>();
    Engine::RegisterType<Ambiance::AmbianceHide>();
    Engine::RegisterType<Ambiance::AmbiancePrefabSpawner>();
    Engine::RegisterType<Ambiance::AmbiantParticleColor>();
    // ui
    Engine::RegisterType<UIMenu>();
    Engine::RegisterType<UIRootController>();
    // The concrete menus, screens and popups are not named in this list. Each of these three
    // functions comes from its own registration header in game/ui, so look there for a missing
    // one.
    RegisterMenuTypes();
    RegisterScreenTypes();
    RegisterPopupTypes();
}
