// The base of unlockable item definitions: a price, an unlock level and a menu picture. The
// item's id is the asset's own name.
#pragma once

#include <cstdint>
#include <string>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Sprite.hpp"

class CustomizableDef : public Engine::Asset {
public:
    Engine::Ref<Engine::Sprite> thumbnail;

    // 0: free.
    int64_t GetPurchaseCost() const { return purchaseCost; }
    // 0: available from the start.
    int64_t GetUnlockLevel() const { return unlockLevel; }
    // The asset's own name, without its folder: the id the save keeps for the item.
    std::string Id() const;

    static void DeclareFields(Engine::FieldDeclarer<CustomizableDef>& f);

private:
    int64_t purchaseCost = 0;
    int64_t unlockLevel = 0;
};
ENGINE_REGISTER_ASSET(CustomizableDef, Engine::Asset);
