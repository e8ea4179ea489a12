#include "game/runner/WinZonesGenerator.hpp"

void WinZonesGenerator::Setup() {}

void WinZonesGenerator::DeclareFields(Engine::FieldDeclarer<WinZonesGenerator>&) {}
