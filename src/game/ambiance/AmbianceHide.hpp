// Shows or hides its object's renderer by whether the ambiance in force lists its id among the
// hidden elements; applied when it first runs and at every ambiance change.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "game/ambiance/AmbianceSpecialBase.hpp"

namespace Ambiance {

class AmbianceHide : public AmbianceSpecialBase {
public:
    void OnStart() override;
    void Apply() override;

    const std::string& Id() const { return id; }

    static void DeclareFields(Engine::FieldDeclarer<AmbianceHide>& f) { f.Field("id", &AmbianceHide::id); }

private:
    std::string id;
};
ENGINE_REGISTER_COMPONENT(AmbianceHide, AmbianceSpecialBase);

}  // namespace Ambiance
