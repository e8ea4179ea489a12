// The game's inventory types: the categories of what the player owns or has reached, the key
// type with its shared instances, units and lists of units, and the inventory kept in the save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/data/Reflection.hpp"
#include "toolkit/inventory/Inventory.hpp"
#include "toolkit/inventory/TUTypeStrId.hpp"
#include "toolkit/inventory/TransactionUnit.hpp"

// The numbers are what the save file stores.
enum class SavedDataTUCategory : int32_t {
    CURRENCY = 0,
    SKIN = 1,  // declared for skin unlocks; unused by this game
    UPGRADE = 3,
    BEST_SCORE_DEFAULT = 10,
    PLAYER_LEVEL = 11,
};

class SavedDataTUType : public QEL::Toolkit::Inventory::TUTypeStrId<SavedDataTUCategory> {
public:
    SavedDataTUType() = default;
    SavedDataTUType(SavedDataTUCategory category, std::optional<std::string> idValue)
        : TUTypeStrId(category, std::move(idValue)) {}

    // Shared keys, each with the empty id. Upgrade levels use keys of category UPGRADE with the
    // upgrade's id, made on demand; UPGRADE itself is not a key the game stores.
    static const SavedDataTUType UPGRADE;
    static const SavedDataTUType CURRENCY;
    static const SavedDataTUType BEST_SCORE_DEFAULT;
    // The index of the level to play next, from 0; a new save has none, which reads as 0.
    static const SavedDataTUType LEVEL_IDX;
};
ENGINE_REGISTER_RECORD(SavedDataTUType);

class SavedDataTU : public QEL::Toolkit::Inventory::TransactionUnit<SavedDataTUType> {
public:
    SavedDataTU() = default;
    SavedDataTU(SavedDataTUCategory cat, std::optional<std::string> idValue, int countValue)
        : TransactionUnit(SavedDataTUType(cat, std::move(idValue)), countValue) {}
    SavedDataTU(SavedDataTUType typeValue, int countValue)
        : TransactionUnit(std::move(typeValue), countValue) {}
    // Costs and levels that need the whole 64-bit range.
    SavedDataTU(SavedDataTUType typeValue, int64_t countValue)
        : TransactionUnit(std::move(typeValue), countValue) {}
};
ENGINE_REGISTER_RECORD(SavedDataTU);

class SavedDataTUList : public QEL::Toolkit::Inventory::TransactionUnitList<SavedDataTU> {};
ENGINE_REGISTER_RECORD(SavedDataTUList);

class SavedDataInventory : public QEL::Toolkit::Inventory::Inventory<SavedDataTUType> {};
ENGINE_REGISTER_RECORD(SavedDataInventory);
