#include "game/runner/RandomEndLevelPickup.hpp"

void RandomEndLevelPickup::Spawn() {}

void RandomEndLevelPickup::DeclareFields(Engine::FieldDeclarer<RandomEndLevelPickup>&) {}
