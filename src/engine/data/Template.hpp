// A loaded template: one object tree owned by the asset database, outside every world and so
// inactive in the hierarchy (its components never run). Copies are made with Engine::Instantiate.
#pragma once

#include <memory>

#include "engine/core/SceneObject.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class Template final : public Asset {
public:
    Template() : root_(SceneObject::CreateDetached("")) {}

    // The tree's root. A field referencing the template ({"asset": "vehicles/truck"}) points here,
    // and the root's instance id identifies the template (pools key by it).
    SceneObject& Root() const { return *root_; }

private:
    std::unique_ptr<SceneObject> root_;
};
ENGINE_REGISTER_ASSET(Template, Asset);

}  // namespace Engine
