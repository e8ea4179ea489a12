// The currency won during one run: totals each gain, forwards it to listeners (the application
// inventory banks it; the HUD flies coins from where it was won) and applies the multiplier
// offer once per run.
#pragma once

#include "engine/core/Event.hpp"
#include "engine/core/Transform.hpp"
#include "game/core/CoreDef.hpp"

class CoreCurrenciesController {
public:
    CoreCurrenciesController() = default;
    explicit CoreCurrenciesController(const CoreCurrenciesDef& def) : def_(def) {}

    // A gain to show with flying coins from `from`.
    Engine::Action<int, Engine::Transform*> onWinCurrencies;
    // A gain shown without flying coins.
    Engine::Action<int> onWinCurrenciesNoPop;
    // The run's currency has been multiplied.
    Engine::Action<> onMultiplyCurrencies;

    const CoreCurrenciesDef& Def() const { return def_; }
    int CurrenciesWon() const { return currenciesWon_; }
    bool CurrenciesMultiplied() const { return currenciesMultiplied_; }

    void Setup(const CoreCurrenciesDef& def) { def_ = def; }
    // A new run: nothing won, not multiplied.
    void Reset();
    void WinCurrency(int count, Engine::Transform* from);
    void WinCurrencyWithNoPop(int count);
    // Once per run: adds what makes the run's total CurrenciesWon times currencyMultiplier.
    void MultiplyCurrencies(Engine::Transform* from);

private:
    CoreCurrenciesDef def_;
    int currenciesWon_ = 0;
    bool currenciesMultiplied_ = false;
};
