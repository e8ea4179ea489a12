/*
 * Previews optional elements either by one random draw, through the routine that level building
 * also uses, or by switching every alternative on.
 */
#include "game/levelgen/CheckOptionalsHelper.hpp"

#include <chrono>

#include "engine/core/SceneObject.hpp"
#include "game/levelgen/OptionalElement.hpp"

void CheckOptionalsHelper::RandomOptionals() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The mask keeps the low 31 bits, so the seed fits the 32-bit cast and is never negative.
    Engine::SeededRandom random(static_cast<int32_t>(ticks & 0x7fffffff));
    OptionalElement::CheckChildrenAppearance(GetTransform(), random);
}

void CheckOptionalsHelper::ShowAll() {
    for (OptionalElement* optional : GetSceneObject()->GetComponentsInChildren<OptionalElement>(true)) {
        for (const OptionalElement::ElementPoolElem& entry : optional->instancePool) {
            if (Engine::SceneObject* object = entry.element.Get()) object->SetActive(true);
        }
    }
}
