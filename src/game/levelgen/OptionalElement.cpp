/*
 * Decides which alternatives of an optional element are visible. CheckChildrenAppearance visits
 * the elements below a root, and each one hides its pool, draws a count and then activates that
 * many entries drawn without replacement. The elements share one generator, so adding or removing
 * one can change what those after it show.
 */
#include "game/levelgen/OptionalElement.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"

using QEL::Toolkit::RandomPoolUtils;

void OptionalElement::CheckChildrenAppearance(Engine::Transform& root, Engine::SeededRandom& random) {
    for (OptionalElement* optional : root.GetSceneObject()->GetComponentsInChildren<OptionalElement>(true))
        optional->CheckAppearance(random);
}

void OptionalElement::CheckAppearance(Engine::SeededRandom& random) {
    for (const ElementPoolElem& entry : instancePool) {
        if (Engine::SceneObject* object = entry.element.Get()) object->SetActive(false);
    }
    // Drawn entries are erased from this copy; instancePool stays whole for the next call.
    std::vector<ElementPoolElem> working = instancePool;
    const int count = RandomPoolUtils::DrawElementFromPool(random, countToChoosePool);
    // Each draw takes its entry out of the working pool, so the loop ends with the pool.
    for (int n = 0; n < count; ++n) {
        const ElementPoolElem* drawn = RandomPoolUtils::DrawRawElementFromPool(random, working);
        if (drawn == nullptr) break;
        // drawn points into working, so the object is read before the erase invalidates that
        // pointer.
        Engine::SceneObject* object = drawn->element.Get();
        working.erase(working.begin() + (drawn - working.data()));
        if (object != nullptr) object->SetActive(true);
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
        // An entry without an object, for which CheckAppearance shows nothing.
        instancePool.push_back(ElementPoolElem{});
    }
    if (countToChoosePool.empty()) {
        Engine::Log::Error(message, self);
        CountPoolElem one;
        one.element = 1;
        countToChoosePool.push_back(one);
    }
}
