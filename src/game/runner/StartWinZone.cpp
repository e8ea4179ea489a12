/*
 * Only registers the row reference as a field; the component has no behaviour of its own.
 */
#include "game/runner/StartWinZone.hpp"

#include "game/runner/WinZonesGenerator.hpp"

void StartWinZone::DeclareFields(Engine::FieldDeclarer<StartWinZone>& f) {
    f.Field("winZonesGenerator", &StartWinZone::winZonesGenerator);
}
