// The base of data assets: an object, so that references to it read as empty once its database
// is gone, with the name the database knows it by (its path under the asset folder without the
// extension, e.g. "materials/zombie_skin").
#pragma once

#include <string>

#include "engine/core/Object.hpp"

namespace Engine {

class ReadContext;

class Asset : public Object {
public:
    std::string GetName() const override { return name_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Called once its fields are read and its references resolved.
    virtual void OnLoaded() {}
    // Reports configuration problems that no single field shows (through context.Error), right
    // after OnLoaded; the asset checker lists them with the file's name.
    virtual void Validate(ReadContext& /*context*/) const {}

private:
    std::string name_;
};

}  // namespace Engine
