// The template spawner for plain object templates.
#pragma once

#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/spawners/GenericPrefabSpawner.hpp"

namespace QEL::Toolkit {

ENGINE_REGISTER_COMPONENT(GenericPrefabSpawner<Engine::Transform>, Engine::Component);

class PrefabSpawner : public GenericPrefabSpawner<Engine::Transform> {};
ENGINE_REGISTER_COMPONENT(PrefabSpawner, GenericPrefabSpawner<Engine::Transform>);

}  // namespace QEL::Toolkit
