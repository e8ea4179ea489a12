/*
 * Offers Place as an operation that centres the object between two others; it works in world
 * positions, so the three may have different parents.
 */
#include "game/runner/PlaceBetween.hpp"

#include "engine/core/Transform.hpp"

void PlaceBetween::DeclareFields(Engine::FieldDeclarer<PlaceBetween>& f) {
    f.Field("obj1", &PlaceBetween::obj1)
        .Field("obj2", &PlaceBetween::obj2)
        .Operation("Place", &PlaceBetween::Place);
}

void PlaceBetween::Place() {
    Engine::Transform* a = obj1.Get();
    Engine::Transform* b = obj2.Get();
    if (a == nullptr || b == nullptr) return;
    GetTransform().SetPosition((a->GetPosition() + b->GetPosition()) * 0.5f);
}
