// Applies a sorting layer and order to the mesh renderer of its object when it is created.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class SortingLayer : public Engine::Component {
public:
    std::string SortingLayerName = "Default";
    int SortingOrder = 0;

    static void DeclareFields(Engine::FieldDeclarer<SortingLayer>& f) {
        f.Field("SortingLayerName", &SortingLayer::SortingLayerName)
            .Field("SortingOrder", &SortingLayer::SortingOrder);
    }

protected:
    void Awake() override;
};
ENGINE_REGISTER_COMPONENT(SortingLayer, Engine::Component);

}  // namespace QEL::Toolkit
