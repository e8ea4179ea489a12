/*
 * Shows one zone and reports the runner's first entry. Setup must come before a listener is added,
 * since it clears onPass. An entry raises onPass, whose listener can light the zone through
 * ActiveZone, and then tells the player. isActive means entered, not lit: ActiveZone leaves it
 * alone, so a zone can go dark and still not report twice.
 */
#include "game/runner/WinZone.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/physics/Collider.hpp"
#include "game/runner/ChestEndLevel.hpp"
#include "game/runner/Player.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void WinZone::DeclareFields(Engine::FieldDeclarer<WinZone>& f) {
    f.Field("colorized", &WinZone::colorized)
        .Field("colorizedGround", &WinZone::colorizedGround)
        .Field("text", &WinZone::text)
        .Field("spawnChest", &WinZone::spawnChest);
}

// 1.5 gives "X1.5" and 2 gives "X2.0".
std::string WinZone::FormatMult(float mult) {
    std::string label = fmt::format("X{:.1f}", mult);
    std::replace(label.begin(), label.end(), ',', '.');
    return label;
}

void WinZone::Setup(int zoneId, float zoneMult, Engine::Color zoneColor, Engine::Color zoneColorGround,
                    Engine::Color hightlight, ChestEndLevel* c) {
    id_ = zoneId;
    mult_ = zoneMult;
    color_ = zoneColor;
    colorGround = zoneColorGround;
    colorHightLight = hightlight;
    SetColor(color_, colorGround);
    SetText(FormatMult(mult_));
    // A pooled zone comes back fresh, listened to by its new runway only.
    isActive = false;
    onPass.Clear();
    chest_ = nullptr;

    if (c != nullptr) {
        // Without a spawnChest the chest hangs under the zone itself.
        Engine::Transform* parent = spawnChest ? spawnChest.Get() : &GetTransform();
        chest_ = QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(c, parent);
    }
}

void WinZone::ActiveZone(bool active) {
    if (active) {
        SetColor(colorHightLight, colorHightLight);
        if (ChestEndLevel* c = chest_.Get()) c->OpenChest();
    } else {
        // Only the colours go back; a chest opened earlier gets no call to close.
        SetColor(color_, colorGround);
    }
}

void WinZone::SetColor(Engine::Color c, Engine::Color cGround) {
    if (colorized) colorized->color = c;
    if (colorizedGround) colorizedGround->color = cGround;
}

void WinZone::SetText(const std::string& t) {
    for (const Engine::Ref<Engine::TextGraphic>& label : text) {
        if (label) label->SetText(t);
    }
}

void WinZone::OnTriggerEnter(Engine::Collider& other) {
    if (isActive) return;
    // The runner's body or its ridden vehicle (parented under it); not the catch ring's volumes,
    // whose wide sphere would pay the zone ahead of where the runner lands.
    Player* player = other.GetComponentInParent<Player>();
    if (player == nullptr || !player->IsRunnerBody(other)) return;

    // Listeners run before the win calls below, so the runway has settled its farthest zone by the
    // time the player is told.
    onPass.Invoke(this);
    isActive = true;

    if (chest_) {
        player->ForceVictory();
    } else {
        player->EnterOnWinZone();
    }
}
