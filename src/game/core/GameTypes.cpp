/*
 * Gathers the registration of the game's types into one call, starting with the icon atlas and the
 * pooling types, then the toolkit components, then the game's own types. Types with a line of
 * their own are registered directly; the vehicle, win-zone, path and level-generation groups each
 * have a function that is called at the end. A new type that content names needs a line here or a
 * place in one of those groups.
 */
#include "game/core/GameTypes.hpp"

#include "game/core/CamController.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/CoreDef.hpp"
#include "game/core/CoreDefProvider.hpp"
#include "game/core/InputController.hpp"
#include "game/core/RunBootstrap.hpp"
#include "game/core/ScoreController.hpp"
#include "game/core/TestTrack.hpp"
#include "game/levelgen/LevelgenTypes.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/meta/CustomizableDef.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/HitBlink.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/SwerveRotation.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/SwerveXInput.hpp"
#include "game/runner/SwerveXSmoothMover.hpp"
#include "game/runner/PathTypes.hpp"
#include "game/runner/VehiculeTypes.hpp"
#include "game/runner/WarningPlayer.hpp"
#include "game/runner/WinZoneTypes.hpp"
#include "game/ui/GameIcons.hpp"
#include "toolkit/core/DisableOnStart.hpp"
#include "toolkit/core/ScreenAutorotation.hpp"
#include "toolkit/core/SortingLayer.hpp"
#include "toolkit/pooling/PoolingTypes.hpp"
#include "toolkit/ui/UIInputBlocker.hpp"

void RegisterGameTypes() {
    // The game's icons, before content names their sprites.
    Engine::SpriteAtlas::Register(GameIcons::Atlas());
    QEL::Toolkit::Pooling::RegisterPoolingTypes();
    Engine::RegisterType<QEL::Toolkit::DisableOnStart>();
    Engine::RegisterType<QEL::Toolkit::ScreenAutorotation>();
    Engine::RegisterType<QEL::Toolkit::SortingLayer>();
    Engine::RegisterType<QEL::Toolkit::UIInputBlocker>();
    Engine::RegisterType<ProgressionDef>();
    // The records inside this asset, such as PlayerDef and AIDef, have no line here: they are held
    // by value and declared as records beside their definitions.
    Engine::RegisterType<CoreDef>();
    Engine::RegisterType<CoreDefProvider>();
    // The base comes before CoreController, which names it as its parent; keep that order when
    // adding other derived components.
    Engine::RegisterType<CoreBehaviour>();
    Engine::RegisterType<CoreController>();
    Engine::RegisterType<CamController>();
    Engine::RegisterType<InputController>();
    Engine::RegisterType<RunBootstrap>();
    Engine::RegisterType<ScoreController>();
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
    Engine::RegisterType<TestTrack>();
    Engine::RegisterType<VehicleStatDef>();
    Engine::RegisterType<CustomizableDef>();
    Engine::RegisterType<VehicleDataDef>();
    // From here each call covers a family of types declared in its own header, so a new member of
    // a family belongs in that function and not in this list.
    RegisterVehiculeTypes();
    RegisterWinZoneTypes();
    RegisterPathTypes();
    RegisterLevelgenTypes();
}
