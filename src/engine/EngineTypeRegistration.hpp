// The engine's registration entry point: every module's component, asset and record types, and
// the loaders and animated properties that data names, for whoever links the whole engine.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/data/DataLayer.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/ui/UITypes.hpp"

namespace Engine {

// Safe to call again.
inline void RegisterEngineTypes() {
    RegisterDataTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterUITypes();
}

}  // namespace Engine
