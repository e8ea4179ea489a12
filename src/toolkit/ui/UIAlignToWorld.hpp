// Components that keep a canvas element over a fixed world point or over a moving world object,
// once when they first run and, with keepAligned, every frame after.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QEL::Toolkit {

class UIAlignToWorldPosition : public Engine::Component {
public:
    glm::vec3 targetPosition{0.0f};
    bool keepAligned = false;

    // Aligns once (after the component has first run).
    void AlignNow();

    static void DeclareFields(Engine::FieldDeclarer<UIAlignToWorldPosition>& f);

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Ref<Engine::RectTransform> rectTransform;
};
ENGINE_REGISTER_COMPONENT(UIAlignToWorldPosition, Engine::Component);

class UIAlignToWorldTarget : public Engine::Component {
public:
    // May be empty: nothing is aligned then.
    Engine::Ref<Engine::Transform> target;
    bool keepAligned = false;

    static void DeclareFields(Engine::FieldDeclarer<UIAlignToWorldTarget>& f);

protected:
    void Start() override;
    void Update() override;

private:
    void Align();

    Engine::Ref<Engine::RectTransform> rectTransform;
};
ENGINE_REGISTER_COMPONENT(UIAlignToWorldTarget, Engine::Component);

}  // namespace QEL::Toolkit
