/*
 * Keeps the run's currency total and raises it before notifying, so a listener that reads it sees
 * the new gain included.
 */
#include "game/core/CoreCurrenciesController.hpp"

void CoreCurrenciesController::Reset() {
    currenciesMultiplied_ = false;
    currenciesWon_ = 0;
}

void CoreCurrenciesController::WinCurrency(int count, Engine::Transform* from) {
    currenciesWon_ += count;
    onWinCurrencies.Invoke(count, from);
}

void CoreCurrenciesController::WinCurrencyWithNoPop(int count) {
    currenciesWon_ += count;
    onWinCurrenciesNoPop.Invoke(count);
}

void CoreCurrenciesController::MultiplyCurrencies(Engine::Transform* from) {
    if (currenciesMultiplied_) return;
    // With 50 won and a multiplier of 3 this adds 100, giving 150.
    WinCurrency(currenciesWon_ * (def_.currencyMultiplier - 1), from);
    currenciesMultiplied_ = true;
    onMultiplyCurrencies.Invoke();
}
