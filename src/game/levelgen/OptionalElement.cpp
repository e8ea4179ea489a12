#include "game/levelgen/OptionalElement.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

using QEL::Toolkit::RandomPoolElement;
using QEL::Toolkit::RandomPoolUtils;

void OptionalElement::CheckChildrenAppearance(Engine::Transform& root, Engine::SeededRandom& random) {
    for (OptionalElement* optional : root.GetSceneObject()->GetComponentsInChildren<OptionalElement>(true))
        optional->CheckAppearance(random);
}

void OptionalElement::CheckAppearance(Engine::SeededRandom& random) {
    for (const ElementPoolElem& entry : instancePool) {
        if (Engine::SceneObject* object = entry.element.Get()) object->SetActive(false);
    }
    // The working pool holds indices into instancePool with the same weights, so that a none
    // alternative can be drawn like any other (the pool draw skips entries that point nowhere).
    std::vector<RandomPoolElement<size_t>> working;
    working.reserve(instancePool.size());
    for (size_t i = 0; i < instancePool.size(); ++i) working.push_back({i, instancePool[i].weight});

    const int count = RandomPoolUtils::DrawElementFromPool(random, countToChoosePool);
    for (int n = 0; n < count; ++n) {
        const RandomPoolElement<size_t>* drawn = RandomPoolUtils::DrawRawElementFromPool(random, working);
        if (drawn == nullptr) break;
        const size_t index = drawn->element;
        working.erase(working.begin() + (drawn - working.data()));
        if (Engine::SceneObject* object = instancePool[index].element.Get()) object->SetActive(true);
    }
}

void OptionalElement::OnValidate() {
    Engine::SceneObject* self = GetSceneObject();
    const std::string message =
        "Optional Element '" + (self ? self->Name() : std::string()) + "' had empty pool";
    if (instancePool.empty()) {
        Engine::Log::Error(message, self);
        ElementPoolElem own;
        own.element = self;
        instancePool.push_back(own);
        instancePool.push_back(ElementPoolElem{});
    }
    if (countToChoosePool.empty()) {
        Engine::Log::Error(message, self);
        CountPoolElem one;
        one.element = 1;
        countToChoosePool.push_back(one);
    }
}
