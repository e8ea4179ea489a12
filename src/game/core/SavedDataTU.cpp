/*
 * Defines the inventory's shared keys; LEVEL_IDX is the one whose name differs from its category,
 * PLAYER_LEVEL, stored as 11.
 */
#include "game/core/SavedDataTU.hpp"

const SavedDataTUType SavedDataTUType::UPGRADE(SavedDataTUCategory::UPGRADE, "");
const SavedDataTUType SavedDataTUType::CURRENCY(SavedDataTUCategory::CURRENCY, "");
const SavedDataTUType SavedDataTUType::BEST_SCORE_DEFAULT(SavedDataTUCategory::BEST_SCORE_DEFAULT, "");
const SavedDataTUType SavedDataTUType::LEVEL_IDX(SavedDataTUCategory::PLAYER_LEVEL, "");
