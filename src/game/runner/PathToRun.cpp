#include "game/runner/PathToRun.hpp"

namespace {

// Depth first, parent before children; does not enter inactive objects. Reads the own active
// flags so that a template outside the scene gives the same chain as its copy in the scene.
void CollectActiveMarkers(const Engine::SceneObject& object, std::vector<glm::vec3>& out) {
    for (const auto& child : object.Children()) {
        if (!child->IsActiveSelf()) continue;
        out.push_back(child->GetTransform().GetPosition());
        CollectActiveMarkers(*child, out);
    }
}

}  // namespace

void PathToRun::UpdatePath() {
    pathToEnd.clear();
    pathToEnd.push_back(GetTransform().GetPosition());
    CollectActiveMarkers(*GetSceneObject(), pathToEnd);
    pathToEnd = Chaikin::Open(pathToEnd, chaikin);
}

void PathToRun::Setup(CoreDef*) {
    UpdatePath();
}

void PathToRun::DeclareFields(Engine::FieldDeclarer<PathToRun>& f) {
    f.Field("chaikin", &PathToRun::chaikin).Field("pathToEnd", &PathToRun::pathToEnd);
}
