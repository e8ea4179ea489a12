/*
 * Fires the animator's "Open" trigger on request and does nothing when no animator is assigned.
 */
#include "game/runner/ChestEndLevel.hpp"

void ChestEndLevel::DeclareFields(Engine::FieldDeclarer<ChestEndLevel>& f) {
    f.Field("anim", &ChestEndLevel::anim).Operation("OpenChest", &ChestEndLevel::OpenChest);
}

void ChestEndLevel::OpenChest() {
    if (anim) anim->SetTrigger("Open");
}
