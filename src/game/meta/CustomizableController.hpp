// Unlockable, selectable items of one kind: item definitions paired with their records in the
// save, the current item, and unlocks by level, by purchase or outright. Every change is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/core/SavedDataTU.hpp"
#include "game/meta/VehiclesData.hpp"

// Joins item definitions and saved records by id; the delegates supply the item list, the part of
// the save to use, the effect of selecting and the payment. GetCurrent resolves the saved id and
// falls back to SetDefault, while SetCurrentValue records, applies and announces a selection.
// Purchase checks, pays and ends in SetUnlocked, which changes the item's record but not the
// current item.
template <typename Def, typename Data>
class CustomizableController {
public:
    using DefList = std::vector<Def*>;

    CustomizableController(SavedDataController& store, std::function<DefList()> getDefList,
                           std::function<CustomizablesDataBase<Data>&(SavedData&)> getSavedData,
                           std::function<void(Def*)> apply, std::function<bool(const SavedDataTU&)> pay)
        : savedDataController(store),
          getDefListDelegate(std::move(getDefList)),
          getSavedDataDelegate(std::move(getSavedData)),
          applyDelegate(std::move(apply)),
          payDelegate(std::move(pay)) {}
    virtual ~CustomizableController() = default;

    // While set, GetCurrent returns this item and leaves the saved id alone, but ApplyCurrent then
    // writes it to the save as the selection.
    Def* ForcedValue = nullptr;
    Engine::Action<> onChanged;
    Engine::Action<Def*> onPurchased;

    DefList GetDefList() const { return getDefListDelegate(); }

    Def* GetCurrent() {
        if (ForcedValue != nullptr) return ForcedValue;
        // A saved id that no item has any more leads to the default. The second lookup can still
        // give null, for instance with an empty item list.
        if (Def* current = Find(State().currentId)) return current;
        SetDefault();
        return Find(State().currentId);
    }
    Data* GetCurrentData() { return GetData(GetCurrent()); }

    // The item's record, appended (and saved) when it has none; none for no item.
    Data* GetData(Def* skin) {
        if (skin == nullptr) return nullptr;
        const std::string id = skin->Id();
        auto& list = State().customizablesList;
        for (Data& data : list)
            if (data.id == id) return &data;
        Data added;
        added.id = id;
        added.unlocked = false;
        list.push_back(added);
        savedDataController.SaveData();
        // Points into the save's own list, so writes through it change the save. Use it briefly: a
        // later call may append to that list.
        return &State().customizablesList.back();
    }

    // The first item, unlocked and current.
    virtual void SetDefault() {
        DefList list = GetDefList();
        if (list.empty() || list.front() == nullptr) return;
        // Set before SetCurrentValue, whose save then stores the flag together with the selection.
        GetData(list.front())->unlocked = true;
        SetCurrentValue(list.front());
    }
    void ApplyCurrent() { SetCurrentValue(GetCurrent()); }
    // Does not test whether the item is unlocked. The id is stored before the delegate and the
    // listeners run, so they see the new selection, and saving last includes what they change in
    // the save.
    void SetCurrentValue(Def* skin) {
        if (skin == nullptr) return;
        GetData(skin);
        State().currentId = skin->Id();
        if (applyDelegate) applyDelegate(skin);
        onChanged.Invoke();
        savedDataController.SaveData();
    }

    virtual DefList GetUnlockedList() {
        DefList unlocked;
        for (Def* def : GetDefList())
            if (def != nullptr && IsUnlocked(def)) unlocked.push_back(def);
        return unlocked;
    }

    bool IsLevelUnlocked(const Def* skin) {
        if (skin->GetUnlockLevel() == 0) return true;
        const int64_t level = savedDataController.SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX);
        // The count is one behind the unlock level: for unlock level 5 a count of 4 is enough, as
        // 4 + 1 >= 5.
        return level + 1 >= skin->GetUnlockLevel();
    }
    bool CanPurchase(const Def* skin) {
        return IsLevelUnlocked(skin) && savedDataController.SavedData().inventory.HasCost(
                                            SavedDataTU(SavedDataTUType::CURRENCY, skin->GetPurchaseCost()));
    }
    bool Purchase(Def* skin) {
        if (skin == nullptr || !CanPurchase(skin)) return false;
        // Prices are 32-bit counts.
        const int64_t price = skin->GetPurchaseCost();
        // Tested before the narrowing cast and before paying, so a refused price costs nothing.
        if (price > INT32_MAX || price < 0) return false;
        if (!payDelegate || !payDelegate(SavedDataTU(SavedDataTUType::CURRENCY, static_cast<int>(price))))
            return false;
        SetUnlocked(skin);
        return true;
    }
    void SetUnlocked(Def* def) {
        // Needs a non-null def, since GetData gives null for none.
        GetData(def)->unlocked = true;
        onPurchased.Invoke(def);
        savedDataController.SaveData();
    }
    bool IsUnlocked(Def* def) {
        if (def->GetPurchaseCost() == 0 && IsLevelUnlocked(def)) return true;
        // Reached by items with a price or a level not yet attained; for one without a record this
        // query appends one and saves.
        return GetData(def)->unlocked;
    }
    bool IsUnlocked(const std::string& id) {
        Def* def = Find(id);
        return def != nullptr && IsUnlocked(def);
    }

    SavedDataController& savedDataController;

protected:
    CustomizablesDataBase<Data>& State() { return getSavedDataDelegate(savedDataController.SavedData()); }
    Def* Find(const std::string& id) const {
        if (id.empty()) return nullptr;
        for (Def* def : GetDefList())
            if (def != nullptr && def->Id() == id) return def;
        return nullptr;
    }

    std::function<DefList()> getDefListDelegate;
    std::function<CustomizablesDataBase<Data>&(SavedData&)> getSavedDataDelegate;
    std::function<void(Def*)> applyDelegate;
    std::function<bool(const SavedDataTU&)> payDelegate;
};
