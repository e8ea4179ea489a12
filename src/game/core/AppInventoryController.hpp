// The application inventory: the only way play changes the saved inventory. Every change is saved
// at once and announced (counters and shop buttons refresh); won currency is relayed with the
// place it came from so that coins can fly from there.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/core/SavedDataTU.hpp"

class AppInventoryController : public Engine::Component {
public:
    Engine::Ref<SavedDataController> savedDataController;

    // After a change of the saved inventory.
    Engine::ListenerId AddOnInventoryChanged(std::function<void()> listener,
                                             const Engine::Object* owner = nullptr) {
        return onInventoryChanged.Add(std::move(listener), owner);
    }
    bool RemoveOnInventoryChanged(Engine::ListenerId id) { return onInventoryChanged.Remove(id); }
    // Currency won from a place in the scene, before it is added.
    Engine::ListenerId AddOnWinCurrencies(std::function<void(int, Engine::Transform*)> listener,
                                          const Engine::Object* owner = nullptr) {
        return onWinCurrencies.Add(std::move(listener), owner);
    }
    bool RemoveOnWinCurrencies(Engine::ListenerId id) { return onWinCurrencies.Remove(id); }

    int64_t GetCount(const SavedDataTUType& type);
    void AddReward(const SavedDataTU& tu);
    // Every unit in order; one save and one announcement.
    void AddRewards(const SavedDataTUList& tuList);
    void SetCount(const SavedDataTUType& type, int64_t count);
    // A refused payment (not enough) saves and announces nothing.
    bool PayCost(const SavedDataTU& tu);
    bool HasCost(const SavedDataTU& tu);
    // Each unit tested alone against the current counts (units of one type are not summed).
    bool HasCosts(const SavedDataTUList& tuList);
    // All or nothing: a list that cannot be paid in full changes nothing.
    bool PayCosts(const SavedDataTUList& tuList);
    // Raises onWinCurrencies, then banks the currency.
    void OnWinCurrency(int count, Engine::Transform* fromObj);
    void WinCurrencies(int count);
    int64_t GetCurrencies();
    // Announces a change made elsewhere.
    void NotifyUpdate() { onInventoryChanged.Invoke(); }

    static void DeclareFields(Engine::FieldDeclarer<AppInventoryController>& f) {
        f.Field("savedDataController", &AppInventoryController::savedDataController)
            .Operation("WinCurrencies", &AppInventoryController::WinCurrencies)
            .Operation("NotifyUpdate", &AppInventoryController::NotifyUpdate);
    }

private:
    // The saved inventory; none (logged once) when no save store is wired.
    SavedDataInventory* Inventory();
    // Saves and announces.
    void Changed();

    Engine::Action<> onInventoryChanged;
    Engine::Action<int, Engine::Transform*> onWinCurrencies;
    bool reportedMissingStore_ = false;
};
ENGINE_REGISTER_COMPONENT(AppInventoryController, Engine::Component);
