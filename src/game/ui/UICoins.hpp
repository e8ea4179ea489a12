// The coin total and the coins that pop where currency was won in the world and fly to it; a
// large win pops at most maxPoppingCoins, spread over maxPoppingCoinGroupDuration.
#pragma once

#include <cstdint>
#include <unordered_set>

#include <glm/vec3.hpp>

#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"
#include "toolkit/audio/SFX.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"
#include "toolkit/ui/UIMoveToTarget.hpp"

class AppController;

class UICoins : public Engine::Component {
public:
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> coinsCounter;
    Engine::Ref<QEL::Toolkit::UI::UIMoveToTarget> poppingCurrencyPrefab;
    Engine::Ref<Engine::RectTransform> currencyTargetPos;
    Engine::Ref<Engine::Transform> poppingCont;
    int maxPoppingCoins = 100;
    float minPoppinCoinDT = 0.0f;
    float maxPoppingCoinGroupDuration = 0.0f;
    glm::vec3 maxPoppingCoinGroupDelta{0.0f};
    QEL::Toolkit::SFX collectCoinSFX;
    QEL::Toolkit::SFX collectCoinDoneSFX;
    Engine::Ref<AppController> appController;
    // Game time before which the next coin may not pop.
    float nextPoppingCoinMinTime = 0.0f;

    void Setup(AppController* app);

    static void DeclareFields(Engine::FieldDeclarer<UICoins>& f);

private:
    void OnWinCurrency(int count, Engine::Transform* from);
    void RefreshCurrency();
    Engine::Routine PopCoin(float delay, Engine::Ref<Engine::Transform> from, glm::vec3 delta);
    void PlayAtTotal(const QEL::Toolkit::SFX& sfx);

    // Pooled coins already wired to the done sound, by instance id.
    std::unordered_set<uint64_t> wiredCoins_;
};
ENGINE_REGISTER_COMPONENT(UICoins, Engine::Component);
