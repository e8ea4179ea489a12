/*
 * Copies both configured values once, in Awake, so later changes to the fields do not reach the
 * renderer.
 */
#include "toolkit/core/SortingLayer.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace QEL::Toolkit {

void SortingLayer::Awake() {
    if (auto* renderer = GetComponent<Engine::MeshRenderer>()) {
        renderer->sortingLayerName = SortingLayerName;
        renderer->sortingOrder = SortingOrder;
    }
}

}  // namespace QEL::Toolkit
