/*
 * Keeps the coin total on screen in step with the inventory and sends coins flying to it after a
 * win. Setup subscribes to two separate events: an inventory change moves the counter's target,
 * while a win only plays sounds and starts coins. OnWinCurrency gives each coin a delay and starts
 * one PopCoin routine for it, which waits, takes a coin from the pool and sends it off.
 * nextPoppingCoinMinTime outlives a single win, so wins close together queue up instead of
 * overlapping.
 */
#include "game/ui/UICoins.hpp"

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/ui/UIUtils.hpp"

void UICoins::DeclareFields(Engine::FieldDeclarer<UICoins>& f) {
    f.Field("coinsCounter", &UICoins::coinsCounter)
        .Field("poppingCurrencyPrefab", &UICoins::poppingCurrencyPrefab)
        .Field("currencyTargetPos", &UICoins::currencyTargetPos)
        .Field("poppingCont", &UICoins::poppingCont)
        .Field("maxPoppingCoins", &UICoins::maxPoppingCoins, {0.0, 10000.0})
        .Field("minPoppinCoinDT", &UICoins::minPoppinCoinDT, {0.0, 60.0})
        .Field("maxPoppingCoinGroupDuration", &UICoins::maxPoppingCoinGroupDuration, {0.0, 60.0})
        .Field("maxPoppingCoinGroupDelta", &UICoins::maxPoppingCoinGroupDelta)
        .Field("collectCoinSFX", &UICoins::collectCoinSFX)
        .Field("collectCoinDoneSFX", &UICoins::collectCoinDoneSFX);
}

// A null app is stored as well, after which RefreshCurrency does nothing.
void UICoins::Setup(AppController* app) {
    appController = app;
    if (app == nullptr) return;
    if (coinsCounter) {
        const int64_t coins = app->GetCurrencies();
        coinsCounter->SetTargetValue(coins);
        coinsCounter->Init(coins);
    }
    if (AppInventoryController* inventory = app->appInventoryController.Get()) {
        inventory->AddOnInventoryChanged([this] { RefreshCurrency(); }, this);
        inventory->AddOnWinCurrencies(
            [this](int count, Engine::Transform* from) { OnWinCurrency(count, from); }, this);
    }
}

void UICoins::RefreshCurrency() {
    if (coinsCounter && appController) coinsCounter->SetTargetValue(appController->GetCurrencies());
}

void UICoins::PlayAtTotal(const QEL::Toolkit::SFX& sfx) {
    sfx.Play(coinsCounter ? &coinsCounter->GetTransform() : &GetTransform());
}

void UICoins::OnWinCurrency(int count, Engine::Transform* from) {
    // A negative count gives no coins, and a large one is capped.
    const int n = std::max(0, std::min(count, maxPoppingCoins));
    float gap = minPoppinCoinDT;
    // Here minPoppinCoinDT is the upper limit of the gap. With a duration of 1 and a limit of 0.1,
    // 5 coins keep 0.1 apart (0.2 is clamped), while 50 coins come every 0.02.
    if (n > 1) gap = std::clamp(maxPoppingCoinGroupDuration / static_cast<float>(n), 0.0f, minPoppinCoinDT);
    glm::vec3 delta(0.0f);
    const glm::vec3 d = maxPoppingCoinGroupDelta;
    const float now = GetWorld()->GetClock().Time();
    Engine::Ref<Engine::Transform> source(from);
    for (int i = 0; i < n; ++i) {
        // Waits for coins still queued from an earlier win: at time 10 with the next slot at 10.3,
        // the first coin is delayed by 0.3.
        const float delay = now < nextPoppingCoinMinTime ? nextPoppingCoinMinTime - now : 0.0f;
        if (IsActiveAndEnabled()) StartRoutine(PopCoin(delay, source, delta));
        // Rolled after the coin was started, so the first pops exactly at the source and only
        // later ones are scattered. z is a fixed offset, not a random one.
        delta = glm::vec3(Engine::Random::Range(-d.x, d.x), Engine::Random::Range(-d.y, d.y), d.z);
        nextPoppingCoinMinTime = now + delay + gap;
    }
    PlayAtTotal(collectCoinSFX);
}

Engine::Routine UICoins::PopCoin(float delay, Engine::Ref<Engine::Transform> from, glm::vec3 delta) {
    // Read before the wait, so the coin pops where the source was even if that moves or disappears
    // meanwhile. Without a source, the world origin is used.
    const glm::vec3 origin = from ? from->GetPosition() : glm::vec3(0.0f);
    co_await Engine::WaitSeconds{delay};
    if (!poppingCurrencyPrefab) co_return;
    using QEL::Toolkit::UI::UIMoveToTarget;
    UIMoveToTarget* coin = QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(
        poppingCurrencyPrefab.Get(), poppingCont.Get(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
        false);
    if (coin == nullptr) co_return;
    // Every coin bends differently on its way.
    std::vector<Engine::Keyframe>& keys = coin->XCurve().Keys();
    if (!keys.empty()) keys.back().inTangent = Engine::Random::Range(0.0f, 5.0f);
    if (auto* rect = coin->GetComponent<Engine::RectTransform>())
        QEL::Toolkit::UIUtils::AlignToWorldPosition(origin + delta, *rect);
    coin->target = currencyTargetPos;
    coin->GetSceneObject()->SetActive(true);
    // Pooled coins come back with their listeners, so only the first use of an instance adds one;
    // otherwise the done sound would play once more with each reuse.
    if (wiredCoins_.insert(coin->GetSceneObject()->GetInstanceID()).second) {
        coin->onMoveDone.AddListener([this] { PlayAtTotal(collectCoinDoneSFX); }, this);
    }
    coin->StartMove();
}
