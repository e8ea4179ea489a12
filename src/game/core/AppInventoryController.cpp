/*
 * Each operation fetches the live inventory inside the save record and lets it do the arithmetic;
 * the ones that change it then finish through Changed, which saves and announces. With no save
 * store wired, counts read as 0, rewards are dropped and payments are refused.
 */
#include "game/core/AppInventoryController.hpp"

#include "engine/core/Log.hpp"

SavedDataInventory* AppInventoryController::Inventory() {
    if (!savedDataController) {
        if (!reportedMissingStore_)
            Engine::Log::Error("AppInventoryController has no savedDataController", this);
        reportedMissingStore_ = true;
        return nullptr;
    }
    return &savedDataController->SavedData().inventory;
}

// Callers get here only after Inventory returned a record, so the store is used without another
// test. Saving comes before the event, so listeners run once SaveData has been called.
void AppInventoryController::Changed() {
    savedDataController->SaveData();
    onInventoryChanged.Invoke();
}

int64_t AppInventoryController::GetCount(const SavedDataTUType& type) {
    SavedDataInventory* inventory = Inventory();
    return inventory ? inventory->GetCount(type) : 0;
}

void AppInventoryController::AddReward(const SavedDataTU& tu) {
    SavedDataInventory* inventory = Inventory();
    if (inventory == nullptr) return;
    inventory->AddReward(tu);
    Changed();
}

void AppInventoryController::AddRewards(const SavedDataTUList& tuList) {
    SavedDataInventory* inventory = Inventory();
    if (inventory == nullptr) return;
    inventory->AddRewards(tuList);
    Changed();
}

void AppInventoryController::SetCount(const SavedDataTUType& type, int64_t count) {
    SavedDataInventory* inventory = Inventory();
    if (inventory == nullptr) return;
    inventory->SetCount(type, count);
    Changed();
}

bool AppInventoryController::PayCost(const SavedDataTU& tu) {
    SavedDataInventory* inventory = Inventory();
    if (inventory == nullptr || !inventory->PayCost(tu)) return false;
    Changed();
    return true;
}

bool AppInventoryController::HasCost(const SavedDataTU& tu) {
    SavedDataInventory* inventory = Inventory();
    return inventory != nullptr && inventory->HasCost(tu);
}

bool AppInventoryController::HasCosts(const SavedDataTUList& tuList) {
    SavedDataInventory* inventory = Inventory();
    if (inventory == nullptr) return false;
    // An empty list passes, so PayCosts with no units succeeds and still saves and announces.
    for (const SavedDataTU& tu : tuList.content) {
        if (!inventory->HasCost(tu)) return false;
    }
    return true;
}

bool AppInventoryController::PayCosts(const SavedDataTUList& tuList) {
    if (!HasCosts(tuList)) return false;
    // Paid on a copy: units of one type may sum beyond the count, and then nothing is paid.
    SavedDataInventory* inventory = Inventory();
    // With 10 held and two costs of 6 of that type, HasCosts passes each alone; the copy then
    // drops to 4, the second payment fails and the real inventory still holds 10.
    SavedDataInventory paid = *inventory;
    for (const SavedDataTU& tu : tuList.content) {
        if (!paid.PayCost(tu)) return false;
    }
    *inventory = std::move(paid);
    Changed();
    return true;
}

void AppInventoryController::OnWinCurrency(int count, Engine::Transform* fromObj) {
    // Listeners of this event still read the old total from GetCurrencies; onInventoryChanged
    // follows once the count is in.
    onWinCurrencies.Invoke(count, fromObj);
    WinCurrencies(count);
}

void AppInventoryController::WinCurrencies(int count) {
    AddReward(SavedDataTU(SavedDataTUType::CURRENCY, count));
}

int64_t AppInventoryController::GetCurrencies() {
    return GetCount(SavedDataTUType::CURRENCY);
}
