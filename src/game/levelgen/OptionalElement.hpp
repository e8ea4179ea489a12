// A set of alternative child objects of which a weighted number is shown when the level is
// built; an alternative may be none, which uses up one of the count and shows nothing.
#pragma once

#include <vector>

#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/random/RandomPool.hpp"

class OptionalElement : public Engine::Component {
public:
    struct ElementPoolElem : QEL::Toolkit::RandomPoolElement<Engine::Ref<Engine::SceneObject>> {
        static void DeclareFields(Engine::FieldDeclarer<ElementPoolElem>& f) {
            f.Field("element", &ElementPoolElem::element).Field("weight", &ElementPoolElem::weight);
        }
    };
    struct CountPoolElem : QEL::Toolkit::RandomPoolElement<int> {
        static void DeclareFields(Engine::FieldDeclarer<CountPoolElem>& f) {
            f.Field("element", &CountPoolElem::element).Field("weight", &CountPoolElem::weight);
        }
    };

    std::vector<ElementPoolElem> instancePool;
    std::vector<CountPoolElem> countToChoosePool;

    // CheckAppearance on every optional element below root, inactive ones included, in
    // hierarchy order.
    static void CheckChildrenAppearance(Engine::Transform& root, Engine::SeededRandom& random);
    // Hides every alternative, then shows a drawn number of them.
    void CheckAppearance(Engine::SeededRandom& random);
    // Designer check: an empty pool is reported and given defaults.
    void OnValidate();

    static void DeclareFields(Engine::FieldDeclarer<OptionalElement>& f) {
        f.Field("instancePool", &OptionalElement::instancePool)
            .Field("countToChoosePool", &OptionalElement::countToChoosePool);
    }
};
ENGINE_REGISTER_RECORD(OptionalElement::ElementPoolElem);
ENGINE_REGISTER_RECORD(OptionalElement::CountPoolElem);
ENGINE_REGISTER_COMPONENT(OptionalElement, Engine::Component);
