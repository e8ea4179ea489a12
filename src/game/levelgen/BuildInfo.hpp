// What the level builder needs of a section template: where the next section starts, whether
// the section may be mirrored, and its overlap markers.
#pragma once

#include <vector>

#include "engine/data/Reflection.hpp"
#include "game/levelgen/SectionsBuilderAvoidIntersection.hpp"

class BuildInfo : public Engine::Component {
public:
    // Its world position and rotation become the next section's.
    Engine::Ref<Engine::Transform> endPosition;
    bool canMirror = true;
    std::vector<Engine::Ref<SectionsBuilderAvoidIntersection>> avoidIntersections;

    static void DeclareFields(Engine::FieldDeclarer<BuildInfo>& f) {
        f.Field("endPosition", &BuildInfo::endPosition)
            .Field("canMirror", &BuildInfo::canMirror)
            .Field("avoidIntersections", &BuildInfo::avoidIntersections);
    }
};
ENGINE_REGISTER_COMPONENT(BuildInfo, Engine::Component);
